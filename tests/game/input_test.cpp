// Key messages and the key queue, the keyboard's control flags, the mouse sample, the
// per-frame input pass and the process helpers, on the real devices fed by SDL events.
#include "platform/sdl/sdl_binding.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/control_tables.h"
#include "game/input/input_devices.h"
#include "game/input/input_state.h"
#include "game/input/key_queue.h"
#include "game/input/mouse_sample.h"
#include "inc/input/process_helpers.h"
#include "platform/rerado/rerado_input.h"
#include "platform/win32/display.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"

namespace pr = platform::rerado;

namespace {

// The mission window's procedure as far as keys go.
LRESULT KeyWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // A nonzero answer ends the handling here, so a key message the queue takes does not reach
  // DefWindowProcA. Key releases count as taken too, although they queue no code; messages such as
  // WM_PAINT go on to the default procedure.
  if (QueueKeyMessage(m, wp, lp)) return 1;
  return DefWindowProcA(w, m, wp, lp);
}

// Runs the input code on a real window with synthetic SDL events. Key, Motion and Button only push
// an event and leave it waiting in SDL's queue; Hold and Focus also pump, so the window has seen
// the change when they return. The input code keeps its state in globals, which is why both SetUp
// and TearDown reset it.
class GameInput : public ::testing::Test {
 protected:
  // Creates no devices: each test that needs them calls CreateInputDevices itself, because the
  // arguments and the expected answer differ between tests.
  void SetUp() override {
    platform::ResetMessageQueue();
    pr::ResetInput();
    ClearKeyQueue();
    ResetInputState();
    WNDCLASSA wc;
    wc.lpfnWndProc = KeyWindowProc;
    wc.lpszClassName = "GameInputTest";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "GameInputTest", "t", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    SetInputWindow(window_);
  }
  void TearDown() override {
    // The devices go while the window still exists, and the window goes before its class, since
    // Win32 refuses to unregister a class that still has windows.
    ReleaseInputDevices();
    SetInputWindow(nullptr);
    DestroyWindow(window_);
    UnregisterClassA("GameInputTest", nullptr);
    // Events that a test pushed without pumping would otherwise be delivered to the next test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::ResetMessageQueue();
    pr::ResetInput();
    ClearKeyQueue();
    ResetInputState();
  }

  // SDL events name their window by id, so the id is looked up from the SDL window behind the
  // HWND.
  Uint32 WindowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(platform::PresentationWindow(window_))); }
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    // A key without a keycode in the current layout gives 0 here; SDL's own form for such keys,
    // the scancode with the mask bit set, takes its place.
    if (!e.key.keysym.sym) e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(code);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // A key pressed or released, with its window messages taken (so the window key state follows).
  void Hold(SDL_Scancode code, bool down) {
    Key(code, down);
    PumpMessages();
  }
  // Pumped at once, so the window has gained or lost the focus before the test's next call reads a
  // device.
  void Focus(bool gained) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    PumpMessages();
  }
  void Motion(int dx, int dy) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    // Just the relative movement is filled in; the tests read the mouse as counts moved, not as a
    // position.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void Button(Uint8 button, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // The window key state of a modifier, set by a key message taken from the queue.
  static void Modifier(WPARAM vk, bool down) {
    PostMessageA(nullptr, down ? WM_KEYDOWN : WM_KEYUP, vk, 0);
    MSG m;
    // The messages are removed but not dispatched, so KeyWindowProc does not see the modifier and
    // no code of its own lands in the key queue. Removing the message is what changes the key
    // state; posting alone would not.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // Relies on 0 meaning an empty queue, which holds because a zero code is not queued.
  static std::vector<int> Drain() {
    std::vector<int> codes;
    while (int c = TakeQueuedKey()) codes.push_back(c);
    return codes;
  }

  // Null once a test has destroyed the window itself; TearDown runs either way.
  HWND window_ = nullptr;
};

// A key-down puts its virtual key in the second byte, a character goes in the low byte, and Shift,
// Control and Alt add 0x10000, 0x20000 and 0x40000. With 'Q' as 0x51, Shift-Q gives 0x15100 for
// the key-down and 0x10051 for the character.
TEST_F(GameInput, KeyMessagesBecomeCodesWithTheModifiersHeld) {
  const struct {
    UINT message;
    WPARAM wParam;
    WPARAM modifier;  // 0: none
    // Separate from the code below: a key release is handled, yet queues nothing.
    int handled;
    int code;  // 0: none queued
  } rows[] = {
      {WM_KEYDOWN, 'Q', 0, 1, 'Q' << 8},
      {WM_KEYDOWN, 'Q', VK_SHIFT, 1, ('Q' << 8) | 0x10000},
      {WM_CHAR, 'q', 0, 1, 'q'},
      {WM_CHAR, 'Q', VK_SHIFT, 1, 'Q' | 0x10000},  // Shift-Q, the quit command
      {WM_KEYDOWN, VK_RETURN, VK_CONTROL, 1, 0x0D00 | 0x20000},
      {WM_SYSKEYDOWN, 'X', VK_MENU, 1, ('X' << 8) | 0x40000},
      {WM_SYSCHAR, 'x', VK_MENU, 1, 'x' | 0x40000},
      {WM_CHAR, 0x1E1, 0, 1, 0xE1},  // only the low byte
      {WM_KEYUP, 'Q', 0, 1, 0},
      {WM_SYSKEYUP, 'X', VK_MENU, 1, 0},
      {WM_CHAR, 0, 0, 1, 0},  // a zero code is not queued
      {WM_MOUSEMOVE, 0, 0, 0, 0},
      {WM_PAINT, 0, 0, 0, 0},
  };
  for (const auto& row : rows) {
    if (row.modifier) Modifier(row.modifier, true);
    EXPECT_EQ(QueueKeyMessage(row.message, row.wParam, 0), row.handled) << std::hex << row.message << " " << row.wParam;
    // Released before the next row, so that a held modifier does not mark the codes of later rows.
    if (row.modifier) Modifier(row.modifier, false);
    const std::vector<int> codes = Drain();
    EXPECT_EQ(codes, row.code ? std::vector<int>{row.code} : std::vector<int>{}) << std::hex << row.message << " " << row.wParam;
  }
  Modifier(VK_SHIFT, true);
  EXPECT_EQ(ShiftHeld(), 1);
  EXPECT_EQ(ControlHeld(), 0);
  Modifier(VK_SHIFT, false);
  EXPECT_EQ(ShiftHeld(), 0);
}

TEST_F(GameInput, FortyKeysInOneFrameKeepTheFirstThirtyTwoInOrder) {
  // Starts at 1 because a zero code is not queued. Codes 33 to 40 find the queue full and are
  // dropped, leaving the older ones untouched.
  for (int i = 1; i <= 40; ++i) PushKeyCode(i);
  std::vector<int> expected;
  for (int i = 1; i <= 32; ++i) expected.push_back(i);
  EXPECT_EQ(Drain(), expected);
  EXPECT_EQ(TakeQueuedKey(), 0);
}

TEST_F(GameInput, KeysPushedThroughSdlReachTheQueue) {
  // The answer tells only about the joystick, so "No joystick found" is the expected result of a
  // successful creation on a machine without one.
  EXPECT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  Key(SDL_SCANCODE_LSHIFT, true);
  Key(SDL_SCANCODE_Q, true);
  Key(SDL_SCANCODE_Q, false);
  Key(SDL_SCANCODE_LSHIFT, false);
  Key(SDL_SCANCODE_T, true);
  Key(SDL_SCANCODE_T, false);
  // Shift's own key-down, then Q's key-down and its character, then t.
  EXPECT_EQ(KeysPending(), 5);
  // 0x10 is VK_SHIFT. Shift already counts as held when its own key-down is coded, so the first
  // code carries the Shift bit: 0x11000. Of the five codes, three are key-downs and two are
  // characters; the releases add none.
  EXPECT_EQ(WaitForKey(), (0x10 << 8) | 0x10000);
  EXPECT_EQ(Drain(), (std::vector<int>{('Q' << 8) | 0x10000, 'Q' | 0x10000, 'T' << 8, 't'}));
  // A quit message ends the wait without a key, and stays for the main loop.
  PostQuitMessage(3);
  // The queue was drained above, so without the quit message this call would have no key to
  // return.
  EXPECT_EQ(WaitForKey(), 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(GameInput, EveryKeyOfTheControlTableSetsItsFlag) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  EXPECT_EQ(PollKeyboard(0), 0);
  // Several keys share a flag, such as the left arrow and keypad 4. The last two rows are keys
  // outside the table and must give 0.
  const struct {
    SDL_Scancode key;
    int32_t flag;
  } rows[] = {
      {SDL_SCANCODE_LEFT, 0x1},        {SDL_SCANCODE_KP_4, 0x1},        {SDL_SCANCODE_RIGHT, 0x2},
      {SDL_SCANCODE_KP_6, 0x2},        {SDL_SCANCODE_UP, 0x4},          {SDL_SCANCODE_KP_8, 0x4},
      {SDL_SCANCODE_DOWN, 0x8},        {SDL_SCANCODE_KP_2, 0x8},        {SDL_SCANCODE_KP_5, 0x10},
      {SDL_SCANCODE_KP_7, 0x80},       {SDL_SCANCODE_KP_9, 0x100},      {SDL_SCANCODE_PAGEUP, 0x100},
      {SDL_SCANCODE_KP_1, 0x8000},     {SDL_SCANCODE_END, 0x8000},      {SDL_SCANCODE_KP_3, 0x10000},
      {SDL_SCANCODE_PAGEDOWN, 0x10000}, {SDL_SCANCODE_KP_PLUS, 0x40},   {SDL_SCANCODE_KP_MINUS, 0x4000},
      {SDL_SCANCODE_KP_0, 0x400},      {SDL_SCANCODE_INSERT, 0x400},    {SDL_SCANCODE_KP_PERIOD, 0x800},
      {SDL_SCANCODE_DELETE, 0x800},    {SDL_SCANCODE_RETURN, 0x2000},   {SDL_SCANCODE_KP_DIVIDE, 0x20000},
      {SDL_SCANCODE_KP_MULTIPLY, 0x20000}, {SDL_SCANCODE_SPACE, 0x200}, {SDL_SCANCODE_Z, 0x40},
      {SDL_SCANCODE_A, 0x4000},        {SDL_SCANCODE_B, 0},             {SDL_SCANCODE_KP_ENTER, 0},
  };
  for (const auto& row : rows) {
    Hold(row.key, true);
    EXPECT_EQ(PollKeyboard(0), row.flag) << SDL_GetScancodeName(row.key);
    // Each key is let go before the next one, so a flag can come only from the key of its own row.
    Hold(row.key, false);
    EXPECT_EQ(PollKeyboard(0), 0) << SDL_GetScancodeName(row.key);
  }
  // The table has a row for each key above that sets a flag, and no more.
  EXPECT_EQ(kScanCodeFlagCount + kWindowKeyFlagCount, 28);
}

TEST_F(GameInput, TypingMasksSpaceZAndA) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  for (SDL_Scancode k : {SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_A, SDL_SCANCODE_UP}) Hold(k, true);
  // The four flags together are 0x4244; with typing on, only the up arrow's 0x4 is left.
  EXPECT_EQ(PollKeyboard(0), 0x200 | 0x40 | 0x4000 | 0x4);
  EXPECT_EQ(PollKeyboard(1), 0x4);
  // The keypad keys that share Z's and A's flags still work while typing.
  Hold(SDL_SCANCODE_KP_PLUS, true);
  Hold(SDL_SCANCODE_KP_MINUS, true);
  // The masking goes by key and not by flag: Z and A are still held and ignored, while keypad plus
  // and minus set the same 0x40 and 0x4000.
  EXPECT_EQ(PollKeyboard(1), 0x4 | 0x40 | 0x4000);
}

TEST_F(GameInput, LostDevicesAreAcquiredAgainAndReadInTheSameCall) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  MouseSample sample;
  ASSERT_TRUE(ReadMouse(&sample));  // acquires the mouse
  Hold(SDL_SCANCODE_LEFT, true);
  ASSERT_EQ(PollKeyboard(0), 0x1);
  pr::LoseInput();
  Motion(7, -2);  // the lost mouse sees nothing of this
  // The left arrow was held through the loss, so its flag shows that the keyboard was acquired
  // again and read within this one call.
  EXPECT_EQ(PollKeyboard(0), 0x1);
  ASSERT_TRUE(ReadMouse(&sample));
  // The read succeeds because the mouse is acquired again, but the motion made while it was lost
  // is gone and is not delivered late.
  EXPECT_EQ(sample.x, 0);
  Motion(7, -2);
  ASSERT_TRUE(ReadMouse(&sample));
  EXPECT_EQ(sample.x, 7);
  EXPECT_EQ(sample.y, -2);

  // While the window is in the background the devices cannot be acquired: nothing is read.
  Motion(5, 5);
  Button(SDL_BUTTON_LEFT, true);
  Focus(false);
  // A value left over from before, to show that a failed read clears the sample instead of leaving
  // old motion in it.
  sample.x = 99;
  EXPECT_FALSE(ReadMouse(&sample));
  EXPECT_EQ(sample.x, 0);
  EXPECT_EQ(sample.buttons, 0);
  // The left arrow has not been released, but a keyboard that cannot be acquired reports no keys.
  EXPECT_EQ(PollKeyboard(0), 0);
  Focus(true);
  Hold(SDL_SCANCODE_RIGHT, true);
  // 0x2 and not 0x3: the left arrow held before the focus was lost no longer counts afterwards.
  EXPECT_EQ(PollKeyboard(0), 0x2);
  EXPECT_TRUE(ReadMouse(&sample));
}

TEST_F(GameInput, MouseButtonFlags) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  MouseSample sample;
  ASSERT_TRUE(ReadMouse(&sample));
  const struct {
    bool first, second;
    // Both buttons together have a value of their own, 2, and not the sum 1 + 4 = 5.
    int32_t flags;
  } rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 4}, {true, true, 2}};
  // The rows run on from one another without a reset. Every row sends the state of both buttons,
  // so what the row before left pressed is corrected or simply repeated.
  for (const auto& row : rows) {
    Button(SDL_BUTTON_LEFT, row.first);
    Button(SDL_BUTTON_RIGHT, row.second);
    ASSERT_TRUE(ReadMouse(&sample));
    EXPECT_EQ(sample.buttons, row.flags) << row.first << row.second;
    EXPECT_EQ(sample.reserved, 0);
  }
  // Without a mouse the read fails.
  ASSERT_STREQ(CreateInputDevices(256, 1, 0), "No joystick found");
  EXPECT_EQ(Input.mouse, nullptr);
  EXPECT_FALSE(ReadMouse(&sample));
}

TEST_F(GameInput, InputPassTurnsPitchesAndGivesShiftedKeysToTheCamera) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  Hold(SDL_SCANCODE_LEFT, true);
  int turns[12];
  // Each frame with the key held raises a count worth 25 units of turn, negative to the left:
  // frame 1 gives -25, frame 5 gives -125, and from frame 10 on it stays at -250.
  for (int& t : turns) t = PollInput(30, 0).turn;
  EXPECT_EQ(turns[0], -25);
  EXPECT_EQ(turns[4], -125);
  EXPECT_EQ(turns[11], -250);  // the count stops at 10
  EXPECT_EQ(LocalInput.flags, 0x1);
  Hold(SDL_SCANCODE_LEFT, false);
  // Unlike the pitch below, the turn does not run down: one frame without the key brings it to 0,
  // and the opposite key starts again from 25.
  EXPECT_EQ(PollInput(30, 0).turn, 0);
  Hold(SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(PollInput(30, 0).turn, 25);
  Hold(SDL_SCANCODE_RIGHT, false);

  Hold(SDL_SCANCODE_PAGEUP, true);
  // Thirty frames pass the limit of 25 at 10 units of pitch a count. After the release the count
  // goes to 23 and then 21, giving -230 and -210.
  for (int i = 0; i < 30; ++i) PollInput(30, 0);
  EXPECT_EQ(LocalInput.pitch, -250);  // the count stops at 25
  Hold(SDL_SCANCODE_PAGEUP, false);
  EXPECT_EQ(PollInput(30, 0).pitch, -230);  // falls back by 2 a frame
  EXPECT_EQ(PollInput(30, 0).pitch, -210);

  Hold(SDL_SCANCODE_LSHIFT, true);
  Hold(SDL_SCANCODE_KP_7, true);
  const InputState& s = PollInput(30, 0);
  // With Shift held the key's flag moves to cameraFlags and is absent from flags, so the walker
  // does not act on it too.
  EXPECT_EQ(s.flags, 0);
  EXPECT_EQ(s.cameraFlags, 0x80);
}

TEST_F(GameInput, MouseIsReadOnlyWhilePollingIsOnAndItsMotionIsHandedOnAsCounts) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  MouseSample sample;
  // Acquires the mouse first; motion pushed before that would not be counted.
  ASSERT_TRUE(ReadMouse(&sample));
  Motion(20, 0);
  // With polling off the motion is left unread, not thrown away: the same 20 counts arrive in the
  // first pass after SetMousePolling(1).
  EXPECT_EQ(PollInput(30, 0).flags, 0);
  EXPECT_EQ(LocalInput.mouseX, 0);
  SetMousePolling(1);
  // The motion is no control flag and no keyboard turn: the input step turns the walker by it.
  EXPECT_EQ(PollInput(30, 0).flags, 0);
  EXPECT_EQ(LocalInput.mouseX, 20);
  EXPECT_EQ(LocalInput.turn, 0);
  EXPECT_EQ(PollInput(30, 0).mouseX, 0) << "each count is handed on once";
  // Motion up comes as negative y; the first button fires.
  Motion(0, -9);
  Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(PollInput(30, 0).flags, kDeviceMapping.mouseFirstButton);
  EXPECT_EQ(LocalInput.mouseY, -9);
  EXPECT_EQ(WalkerRecordButtons(LocalInput.flags), kRecordFire);
}

// The record bits of the walker's controls: one for each key of the table, none for the keys
// that turn and walk (their counters give the record's axes).
TEST_F(GameInput, EachControlKeySetsOneRecordBit) {
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  const struct {
    SDL_Scancode key;
    int32_t bits;
  } cases[] = {
      {SDL_SCANCODE_SPACE, kRecordFire},        {SDL_SCANCODE_Z, kRecordJump},
      {SDL_SCANCODE_KP_PLUS, kRecordJump},      {SDL_SCANCODE_A, kRecordCrouch},
      {SDL_SCANCODE_KP_MINUS, kRecordCrouch},   {SDL_SCANCODE_KP_5, kRecordCentre},
      {SDL_SCANCODE_UP, kRecordLookUp},         {SDL_SCANCODE_KP_8, kRecordLookUp},
      {SDL_SCANCODE_DOWN, kRecordLookDown},     {SDL_SCANCODE_KP_2, kRecordLookDown},
      {SDL_SCANCODE_INSERT, kRecordTwistLeft},  {SDL_SCANCODE_KP_0, kRecordTwistLeft},
      {SDL_SCANCODE_DELETE, kRecordTwistRight}, {SDL_SCANCODE_KP_PERIOD, kRecordTwistRight},
      {SDL_SCANCODE_LEFT, 0},                   {SDL_SCANCODE_RIGHT, 0},
      {SDL_SCANCODE_KP_4, 0},                   {SDL_SCANCODE_KP_6, 0},
      {SDL_SCANCODE_PAGEUP, 0},                 {SDL_SCANCODE_PAGEDOWN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.key));
    Hold(c.key, true);
    const InputState& s = PollInput(30, 0);
    EXPECT_EQ(WalkerRecordButtons(s.flags), c.bits);
    Hold(c.key, false);
    // One pass with the key up, so its flag and counters have gone before the next key is tried.
    PollInput(30, 0);
  }
}

TEST_F(GameInput, JoystickIsFoundAndMappedOntoTheFlags) {
  // Four axes, eight buttons and one hat. The returned index is needed to open the stick and to
  // detach it at the end.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 8, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  // Without a mouse the joystick is device 1 and is not taken for the mouse.
  ASSERT_STREQ(CreateInputDevices(256, 1, 0), "Joystick Found");
  EXPECT_EQ(Input.mouse, nullptr);
  EXPECT_EQ(Input.joystick, Input.devices[1]);
  ASSERT_STREQ(CreateInputDevices(256, 1, 1), "Joystick Found");
  // The mouse now takes slot 1, which moves the joystick to slot 2.
  EXPECT_EQ(Input.joystick, Input.devices[2]);
  EXPECT_EQ(Input.joystickOn, 1);

  // The test opens its own handle to set the stick's state; the input code reads the same virtual
  // device through the one it opened.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, 0, -32768);  // full left
  SDL_JoystickSetVirtualAxis(stick, 1, 0);
  SDL_JoystickSetVirtualAxis(stick, 2, 32767);   // twist right
  SDL_JoystickSetVirtualAxis(stick, 3, 16384);   // throttle
  SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
  const InputState& s = PollInput(30, 0);
  EXPECT_EQ(s.x, -30);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(s.twist, 90);
  EXPECT_EQ(s.fourth, 30);
  EXPECT_EQ(s.joyButtons, 1);
  // Only the left axis, the first button and the hat set flags. Twist and throttle show up as
  // values alone.
  EXPECT_EQ(s.flags, kDeviceMapping.axisLeft | kDeviceMapping.buttons[0] | kDeviceMapping.hat[0]);
  // Released before the stick is closed and detached. A virtual stick left attached would be found
  // by later tests that expect none.
  ReleaseInputDevices();
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
}

TEST_F(GameInput, FailedReradoInputIsAFatalStop) {
  // The statement runs in a child process, so the exit does not end the test run and the forced
  // failure does not carry over into other tests.
  EXPECT_EXIT(
      {
        pr::FailNextInputCreate(RERADOINPUT_VERSION_3);
        CreateInputDevices(256, 1, 1);
      },
      ::testing::ExitedWithCode(1), "SHUTDOWN: ReradoInputCreate 3.0 failed.");
  EXPECT_EXIT(
      {
        pr::FailNextInputCreate(RERADOINPUT_VERSION_5);
        CreateInputDevices(256, 1, 1);
      },
      ::testing::ExitedWithCode(1), "SHUTDOWN: ReradoInputCreate 5.0 FAILED - no joystick support");
}

TEST_F(GameInput, DevicesAreMadeWithoutAnyWindow) {
  // The input code lets go of the window before it is destroyed, and clearing window_ afterwards
  // keeps TearDown from using a dead handle.
  SetInputWindow(nullptr);
  DestroyWindow(window_);
  window_ = nullptr;
  EXPECT_STREQ(CreateInputDevices(256, 1, 1), "No joystick found");
  EXPECT_NE(Input.keyboard, nullptr);
  EXPECT_EQ(PollKeyboard(0), 0);
}

TEST_F(GameInput, WindowIsCentredInsideTheScreen) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(sw, 200);
  CenterWindow(window_, nullptr);
  RECT r;
  ASSERT_TRUE(GetWindowRect(window_, &r));
  // On a 1024 by 768 screen the 200 by 100 window goes to 412, 334.
  EXPECT_EQ(r.left, (sw - 200) / 2);
  EXPECT_EQ(r.top, (sh - 100) / 2);
  // Over another window near the screen's edge: kept inside the screen.
  HWND other = CreateWindowExA(0, "GameInputTest", "o", WS_OVERLAPPED, sw - 50, sh - 30, 60, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // The other window's centre lies at sw - 20, sh - 10, so plain centring would put the left edge
  // at sw - 120 and the right edge 80 beyond the screen. The position is pulled back until the
  // right and bottom edges fit.
  CenterWindow(window_, other);
  ASSERT_TRUE(GetWindowRect(window_, &r));
  EXPECT_EQ(r.left, sw - 200);
  EXPECT_EQ(r.top, sh - 100);
  // A window larger than the screen goes to 0.
  MoveWindow(other, 10, 10, sw + 100, sh + 100, FALSE);
  // Centring alone would give (sw - (sw + 100)) / 2 = -50; negative positions are raised to 0.
  CenterWindow(other, nullptr);
  ASSERT_TRUE(GetWindowRect(other, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // Destroyed here because TearDown knows only window_, and the class cannot be unregistered while
  // this window exists.
  DestroyWindow(other);
}

TEST_F(GameInput, ScreenSaverIsRestoredOnlyWhenItWasSwitchedOffHere) {
  // The screen saver setting outlives a single test, so it is put back to its default both before
  // and after.
  platform::ResetDisplaySettings();
  BOOL active = FALSE;
  RestoreScreenSaver();  // nothing switched off: nothing to restore
  DisableScreenSaver();
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_FALSE(active);
  RestoreScreenSaver();
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_TRUE(active);
  // Switched off by someone else: left off.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  // Finds the saver already off, so it must not note it as switched off here; otherwise the
  // restore below would turn on what someone else had turned off.
  DisableScreenSaver();
  RestoreScreenSaver();
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_FALSE(active);
  platform::ResetDisplaySettings();
}

}  // namespace
