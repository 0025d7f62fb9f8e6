// Events reaching the script's handlers: which handlers run, in what order, what the event
// tests see, the narration queue and the spawn path.
#include <gtest/gtest.h>

#include <cstdlib>

#include "script_fake_host.h"

using namespace script;

namespace {

// Builds the expected log in the type of RecordingScript::calls, so one comparison checks
// contents, order and length. An entry such as "Q19(1)" is the fake host's text for request 19
// with the argument 1, which `push 1` and `focus` produce.
std::vector<std::string> Calls(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// The start event runs the program from its top, and that run declares the handlers; the code
// between a declaration and its end label is the condition. Tick 1 fires the one-time handler and
// uses it up, tick 2 finds it inactive, the debug key enables it and tick 3 fires it again: two
// calls from three ticks.
TEST(ScriptEvents, NonRepeatingHandlerFiresOnceUntilEnabledAgain) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    .memory 64
    handler tickEnd tickAction 2      ; tick, once
  tickCond:
    istick
    end
  tickAction:
    push 1
    focus
    end
  tickEnd:
    handler keyEnd keyAction 0x80080000   ; debug key, every time
    isdebugkey
    end
  keyAction:
    push tickCond
    enable
    end
  keyEnd:
    end
  )"));
  s.Event(ET_START);
  // A handler's id is the address of its condition, the same value keyAction pushes for `enable`.
  const int32_t tickHandler = s.Label("tickCond");
  EXPECT_TRUE(s.IsHandlerActive(tickHandler));
  s.Event(ET_TICK, 1);
  s.Event(ET_TICK, 2);
  EXPECT_EQ(s.calls, Calls({"Q19(1)"}));
  EXPECT_FALSE(s.IsHandlerActive(tickHandler));
  s.Event(ET_DEBUGKEY);
  s.Event(ET_TICK, 3);
  EXPECT_EQ(s.calls, Calls({"Q19(1)", "Q19(1)"}));
  EXPECT_EQ(s.GetSlot(VKLScript::TickSlot), 3);
  EXPECT_FALSE(s.IsStopped()) << s.GetError();
}

// Enabling names a handler by its id; one whose declaration has not run yet is not an error,
// and once declared it fires like any other.
TEST(ScriptEvents, EnablingAHandlerNotYetDeclaredIsHarmless) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    push cond
    enable
    push 12345
    enable
    handler e a 2
  cond:
    push 1
    end
  a:
    push 1
    focus
    end
  e:
    end
  )"));
  // Both `enable` instructions run before the `handler` line, so neither id is known to the
  // machine at that moment.
  s.Event(ET_START);
  ASSERT_FALSE(s.IsStopped()) << s.GetError();
  EXPECT_FALSE(s.IsHandlerActive(12345));
  s.Event(ET_TICK, 1);
  EXPECT_EQ(s.calls, Calls({"Q19(1)"}));
}

// An event is handled in two passes: first every matching condition in order of declaration, then
// the actions of those that left a nonzero word. The conditions therefore log 1, 3 and 5 before
// the actions log 2 and 4. The third condition leaves 0, so 6 never appears.
TEST(ScriptEvents, ConditionsAllRunBeforeActionsInScriptOrder) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    handler e1 a1 0x80000002
    push 1
    focus
    push 1
    end
  a1:
    push 2
    focus
    end
  e1:
    handler e2 a2 0x80000002
    push 3
    focus
    push 1
    end
  a2:
    push 4
    focus
    end
  e2:
    handler e3 a3 0x80000002   ; its condition is false: no action
    push 5
    focus
    push 0
    end
  a3:
    push 6
    focus
    end
  e3:
    end
  )"));
  s.Event(ET_START);
  s.Event(ET_TICK, 1);
  EXPECT_EQ(s.calls, Calls({"Q19(1)", "Q19(3)", "Q19(5)", "Q19(2)", "Q19(4)"}));
}

// The mask holds one bit for each accepted kind of event. Of the five events sent after the start,
// only the destruction and the timed event match 0x100 and 0x4, which gives two calls; the tick's
// bit, 2, is not set.
TEST(ScriptEvents, HandlerMaskSelectsEvents) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    handler e a 0x80000104    ; destroyed or timed event
    push 1
    end
  a:
    push 7
    focus
    end
  e:
    end
  )"));
  s.Event(ET_START);
  s.Event(ET_TICK, 1);
  s.Event(ET_DAMAGE, 5, 6);
  s.Event(ET_DESTROY, 5, 6);
  s.Event(ET_TIMEDEVENT, 500);
  s.Event(ET_MENUITEM, 1062);
  EXPECT_EQ(s.calls, Calls({"Q19(7)", "Q19(7)"}));
}

// What the event tests answer inside a handler run for each event.
struct EventCase {
  // Also the suffix of the generated test's name, so it must be unique and made of letters, digits
  // and underscores.
  const char* name;
  // The event and its two arguments as handed to Event; the table writes -1 where an event has no
  // such argument.
  int32_t code, a, b;
  const char* expression;  // leaves one word
  int32_t expected;
};

// As wildcards, 0x80000000 accepts any destroyer and -1 any module or path point, but an event
// about object -1 never matches. Events number path points from zero and scripts from one: event
// point 0 answers to 1, and event point 3 does not answer to 3. In the group case the group holds
// the address of v, whose word is 5. `timerdone` and `menuchosen` likewise take the address of the
// word holding the id, not the id itself.
const EventCase kEventCases[] = {
    {"start", ET_START, -1, -1, "isstart", 1},
    {"tick", ET_TICK, 4, -1, "istick", 1},
    {"tick_is_not_start", ET_TICK, 4, -1, "isstart", 0},
    {"destroyed_by", ET_DESTROY, 5, 9, "push 5\npush 9\nisdestroyed", 1},
    {"destroyed_by_anyone", ET_DESTROY, 5, 9, "push 5\npush 0x80000000\nisdestroyed", 1},
    {"destroyed_other_destroyer", ET_DESTROY, 5, 9, "push 5\npush 8\nisdestroyed", 0},
    {"destroyed_other_object", ET_DESTROY, 5, 9, "push 6\npush 0x80000000\nisdestroyed", 0},
    {"destroyed_no_object_never_matches", ET_DESTROY, -1, 9, "push -1\npush 0x80000000\nisdestroyed", 0},
    {"destroyed_group_member",
     ET_DESTROY, 5, 9, "push 5\npush v\nstore\nnewgroup\npush v\naddgroup\npush 9\nisdestroyed", 1},
    {"damaged", ET_DAMAGE, 5, 9, "push 5\npush 9\nisdamaged", 1},
    {"damage_is_not_destroy", ET_DAMAGE, 5, 9, "push 5\npush 9\nisdestroyed", 0},
    {"activated", ET_ACTIVATEMOD, 5, 40, "push 5\npush 40\nisactivated", 1},
    {"activated_any_module", ET_ACTIVATEMOD, 5, 40, "push 5\npush -1\nisactivated", 1},
    {"activated_other_module", ET_ACTIVATEMOD, 5, 40, "push 5\npush 41\nisactivated", 0},
    {"picked_up", ET_PICKUPMOD, 5, 40, "push 5\npush 40\nispickedup", 1},
    {"dropped", ET_DROPMOD, 5, 40, "push 5\npush 40\nisdropped", 1},
    {"picked_up_is_not_dropped", ET_PICKUPMOD, 5, 40, "push 5\npush 40\nisdropped", 0},
    {"path_point_counts_from_one", ET_PATHPOINT, 5, 0, "push 5\npush 1\nispathpoint", 1},
    {"path_point_any", ET_PATHPOINT, 5, 3, "push 5\npush -1\nispathpoint", 1},
    {"path_point_other", ET_PATHPOINT, 5, 3, "push 5\npush 3\nispathpoint", 0},
    {"path_point_is_not_end", ET_PATHPOINT, 5, 3, "push 5\nispathend", 0},
    {"path_end", ET_PATHEND, 5, -1, "push 5\nispathend", 1},
    {"path_end_is_no_point", ET_PATHEND, 5, -1, "push 5\npush -1\nispathpoint", 0},
    {"timer_done", ET_TIMEDEVENT, 500, -1, "push t\ntimerdone", 1},
    {"other_timer", ET_TIMEDEVENT, 501, -1, "push t\ntimerdone", 0},
    {"menu_item_chosen", ET_MENUITEM, 1062, -1, "push m\nmenuchosen", 1},
    {"menu_item_is_no_timer", ET_MENUITEM, 500, -1, "push t\ntimerdone", 0},
    {"debug_key", ET_DEBUGKEY, -1, -1, "isdebugkey", 1},
    {"sound_finished_any", ET_SOUNDCOMPLETE, -1, -1, "push -1\nsoundfinished", 1},
    {"sound_finished_is_not_started", ET_SOUNDCOMPLETE, -1, -1, "push -1\nsoundstarted", 0},
};

class EventTests : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventTests, AnswerInsideTheHandler) {
  const EventCase& c = GetParam();
  RecordingScript s;
  // The mask accepts every event in the table and the condition is always true, so the action runs
  // each time. It evaluates the expression and stores the word left on the stack in r. Since r
  // starts at -7, an action that did not run cannot pass for an answer of 0 or 1.
  const std::string source = std::string(R"(
    .stack 16
    .memory 64
    handler e a 0x800FFFFF
    push 1
    end
  a:
  )") + c.expression + R"(
    push r
    store
    end
  e:
    end
  r: .word -7
  v: .word -1
  t: .word 500
  m: .word 1062
  )";
  std::string error;
  ASSERT_TRUE(s.Load(source, &error)) << error;
  s.Event(ET_START);
  // A handler declared during the start event also receives that event, so the start case already
  // has its answer here. For the other cases that first run has overwritten r, which is why it is
  // set back to -7 before the event under test.
  if (c.code != ET_START) {
    s.SetMemory(uint32_t(s.Label("r")), -7);
    s.Event(c.code, c.a, c.b);
  }
  ASSERT_FALSE(s.IsStopped()) << s.GetError();
  EXPECT_EQ(s.Memory(uint32_t(s.Label("r"))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EventTests, ::testing::ValuesIn(kEventCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A host whose requests try to deliver an event: the machine drops it.
class ReenteringScript : public RecordingScript {
 public:
  int32_t Query(int32_t request, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                intptr_t a6) override {
    const int32_t r = RecordingScript::Query(request, a1, a2, a3, a4, a5, a6);
    // Sent after the request is logged and while the tick's action is still running, so the
    // machine is busy when the event arrives.
    if (request == ET_FOCUS) Event(ET_DEBUGKEY);
    return r;
  }
};

// The tick's action asks for focus, and the host answers by sending a debug key from inside the
// delivery. No "Q30(2)" follows, so that key was lost. The later key, sent from outside, logs
// exactly one, which shows that the handler works and that the first key was not kept for later.
TEST(ScriptEvents, EventDuringDeliveryIsDropped) {
  ReenteringScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    handler e1 a1 0x80000002
    push 1
    end
  a1:
    push 1
    focus
    end
  e1:
    handler e2 a2 0x80080000
    push 1
    end
  a2:
    push 2
    explode
    end
  e2:
    end
  )"));
  s.Event(ET_START);
  s.Event(ET_TICK, 1);
  EXPECT_EQ(s.calls, Calls({"Q19(1)"}));
  s.Event(ET_DEBUGKEY);
  EXPECT_EQ(s.calls, Calls({"Q19(1)", "Q30(2)"}));
}

TEST(ScriptEvents, UnknownEventIsReportedOnTheDebugOutput) {
  RecordingScript s;
  const char* old = std::getenv("QUARN_DEBUG_OUTPUT");
  // Copied because setenv may invalidate the pointer getenv returned. Afterwards old serves only
  // to tell an unset variable from an empty one, so that the right state is put back.
  const std::string saved = old ? old : "";
  ::setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  s.Event(13);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  if (old)
    ::setenv("QUARN_DEBUG_OUTPUT", saved.c_str(), 1);
  else
    ::unsetenv("QUARN_DEBUG_OUTPUT");
  EXPECT_EQ(printed, "VKLScript: Unknown event 13\n");
}

// The machine takes a condition's answer from the stack. This condition is a bare `end`, so there
// is nothing to take: the script stops with an error and the action does not run.
TEST(ScriptEvents, ConditionLeavingNothingStopsTheScript) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    handler e a 0x80000002
    end
  a:
    push 1
    focus
    end
  e:
    end
  )"));
  s.Event(ET_START);
  s.Event(ET_TICK, 1);
  EXPECT_STREQ(s.GetError(), "Stack Underflow");
  EXPECT_TRUE(s.calls.empty());
}

// Tick 1 logs its focus request and then stops on the division, so tick 2 is not delivered and the
// error text stays. A new start clears the stop and runs the program again, which lets tick 3
// reach the action.
TEST(ScriptEvents, ErrorStopsLaterEventsUntilStart) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    .memory 32
    handler e a 0x80000002
    push 1
    end
  a:
    push 1
    focus
    push 1
    push 0
    div
    end
  e:
    end
  )"));
  s.Event(ET_START);
  s.Event(ET_TICK, 1);
  s.Event(ET_TICK, 2);
  EXPECT_EQ(s.calls, Calls({"Q19(1)"}));
  EXPECT_STREQ(s.GetError(), "Division by Zero");
  s.Event(ET_START);
  s.Event(ET_TICK, 3);
  EXPECT_EQ(s.calls, Calls({"Q19(1)", "Q19(1)"}));
}

// Queued sounds start on ticks, never during the start event that queued them. When one starts,
// the host is asked to play it first and the `soundstarted` handlers run after that, hence "Q14"
// before "Q19(11)". The same mask bit covers starting and finishing; the conditions tell them
// apart by key.
TEST(ScriptSounds, QueuedSoundsPlayOneAfterAnotherOnTicks) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    .memory 64
    push 1
    pushs "first.wav"
    queuesound
    push 2
    pushs "second.wav"
    queuesound
    handler e1 a1 0x80000200
    push 1
    soundstarted
    end
  a1:
    push 11
    focus
    end
  e1:
    handler e2 a2 0x80000200
    push 2
    soundstarted
    end
  a2:
    push 22
    focus
    end
  e2:
    handler e3 a3 0x80000200
    push -1
    soundfinished
    end
  a3:
    push 99
    focus
    end
  e3:
    end
  )"));
  s.Event(ET_START);
  EXPECT_TRUE(s.calls.empty());
  s.Event(ET_TICK, 1);
  EXPECT_EQ(s.calls, Calls({"Q14(\"first.wav\")", "Q19(11)"}));
  EXPECT_EQ(s.CurrentSoundKey(), 1);
  s.Event(ET_TICK, 2);  // the first still plays
  EXPECT_EQ(s.calls.size(), 2u);
  // Completion resets the current key to -1 and runs the `soundfinished` handler, which logs 99.
  // The second sound still waits for tick 3.
  s.Event(ET_SOUNDCOMPLETE);
  EXPECT_EQ(s.CurrentSoundKey(), -1);
  s.Event(ET_TICK, 3);
  EXPECT_EQ(s.calls, Calls({"Q14(\"first.wav\")", "Q19(11)", "Q19(99)", "Q14(\"second.wav\")",
                            "Q19(22)"}));
  // A sound leaves the queue when it starts, so the queue is empty although the second one is
  // still playing.
  EXPECT_EQ(s.QueuedSounds(), 0u);
}

// `unqueuesound` removes by key: key 1 goes before any tick could play it, so the first tick
// starts key 2.
TEST(ScriptSounds, UnqueuedSoundIsNotPlayed) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    push 1
    pushs "a.wav"
    queuesound
    push 2
    pushs "b.wav"
    queuesound
    push 1
    unqueuesound
    end
  )"));
  s.Event(ET_START);
  s.Event(ET_TICK, 1);
  EXPECT_EQ(s.calls, Calls({"Q14(\"b.wav\")"}));
}

// Each registered object takes the next point of the spawn path, and the host is asked to place it
// there. The path has two points, so object 43 gets no request, yet it still joins the pod group.
TEST(ScriptSpawnPath, RegisteredObjectsStandOnConsecutivePoints) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    .memory 64
    push 2
    newpath -1
    push 100
    push 0
    push 200
    pathpoint
    push 300
    push 0
    push 400
    pathpoint
    drop
    setspawnpath
    end
  )"));
  s.Event(ET_START);
  ASSERT_FALSE(s.IsStopped()) << s.GetError();
  s.RegisterObject(41, kKindQuarnPod);
  s.RegisterObject(42, kKindQuarnPod);
  s.RegisterObject(43, kKindQuarnPod);
  EXPECT_EQ(s.calls, Calls({"Q21(41,100,0,200)", "Q21(42,300,0,400)"}));
  EXPECT_EQ(s.GroupMembers(0).size(), 3u);
  // Only the last-object slot changes; no path point is used and no host request is made.
  s.NoteOwnObject(7);
  EXPECT_EQ(s.GetSlot(VKLScript::LastObjectSlot), 7);
  EXPECT_EQ(s.calls.size(), 2u);
}

// The value -2 names the pod group, and `sethull` on a group becomes one request for each member.
// Object 42 is a hover tank and belongs to another group, so it is passed over.
TEST(ScriptSpawnPath, RegisteredPodsAreReachedThroughThePodGroup) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(R"(
    .stack 16
    .memory 64
    handler e a 0x80000002
    push 1
    end
  a:
    push -2
    push 50
    sethull
    drop
    end
  e:
    end
  )"));
  s.Event(ET_START);
  s.RegisterObject(41, kKindQuarnPod);
  s.RegisterObject(42, kKindHoverTank);
  s.RegisterObject(43, kKindQuarnPod);
  s.Event(ET_TICK, 1);
  EXPECT_EQ(s.calls, Calls({"Q32(41,50)", "Q32(43,50)"}));
}

}  // namespace
