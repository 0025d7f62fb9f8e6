// Window handles, timers, keyboard and mouse messages, subclassing and question boxes.
#include "platform/sdl/sdl_binding.h"
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window.h"

namespace {

// What reached the window procedure, whether sent or dispatched. Drain returns what was taken from
// the queue and dispatches nothing, so the two lists show different routes.
std::vector<MSG> delivered;
// Records first, then passes the message on, so the default handling, such as validating after
// WM_PAINT, still takes place. The time and pt members are not filled in.
LRESULT Recorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  MSG msg;
  msg.hwnd = w;
  msg.message = m;
  msg.wParam = wp;
  msg.lParam = lp;
  delivered.push_back(msg);
  return DefWindowProcA(w, m, wp, lp);
}

class Input : public ::testing::Test {
 protected:
  // The order of these two members matters: the clock is built before the scope that installs it
  // and destroyed after it, so the installed clock is alive for as long as it is in use.
  platform::FakeClock clock{1000};
  platform::ScopedClock scoped{&clock};

  void SetUp() override {
    platform::ResetMessageQueue();
    delivered.clear();
    for (const char* name : {"Plain", "Clicks"}) {
      WNDCLASSA wc;
      wc.lpfnWndProc = Recorder;
      wc.lpszClassName = name;
      // Of the two names only Clicks begins with C, so only that class asks for double clicks.
      wc.style = name[0] == 'C' ? CS_DBLCLKS : 0;
      ASSERT_NE(RegisterClassA(&wc), 0);
    }
  }
  // Windows go before their classes, since a class with live windows can't be unregistered. The
  // queue is emptied after that, and answer 0 means that no answer is set.
  void TearDown() override {
    // The handles are copied out first because the loop shrinks the set of live windows. At most
    // 64 are taken.
    HWND all[64];
    const int n = platform::LiveWindows(all, 64);
    for (int i = 0; i < n; ++i) DestroyWindow(all[i]);
    UnregisterClassA("Plain", nullptr);
    UnregisterClassA("Clicks", nullptr);
    platform::ResetMessageQueue();
    platform::SetMessageBoxAnswer(0);
  }
  // The outer size of 200 x 100 is relied on by the test that checks SetWindowPos.
  static HWND Make(const char* cls = "Plain", int x = 0, int y = 0) {
    return CreateWindowExA(0, cls, "t", WS_OVERLAPPED, x, y, 200, 100, nullptr, nullptr, nullptr, nullptr);
  }
  // Every queued message, taken in order.
  static std::vector<MSG> Drain(bool translate = false) {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Translating queues a character message, which a later turn of this same loop picks up, so
      // it lands in the result behind its key.
      if (translate) TranslateMessage(&m);
      out.push_back(m);
    }
    return out;
  }
  // Feeds a key in at the host end, as an SDL event, so the test covers the whole way to a Win32
  // message. The modifiers are just what the caller passes; pushing an event doesn't change SDL's
  // own modifier state.
  static void PushKey(HWND w, SDL_Scancode code, bool down, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::PresentationWindow(w)));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    // SDL gives 0 for a scancode that has no key in the current layout; the keycode is then formed
    // from the scancode itself.
    if (!e.key.keysym.sym) e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(code);
    e.key.keysym.mod = mod;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means that a filter dropped it. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // One half of a click, at client coordinates. The event's click count stays 0, so a double click
  // has to be worked out from time, place and button.
  static void PushClick(HWND w, bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::PresentationWindow(w)));
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
};

}  // namespace

// Window a has two posted messages, a timer and an invalid area when it is destroyed, and all of
// them must vanish. The message for b, posted between those of a, must survive.
TEST_F(Input, DestroyedWindowGetsNothingMore) {
  HWND a = Make();
  HWND b = Make();
  ASSERT_TRUE(a && b);
  PostMessageA(a, WM_COMMAND, 1, 0);
  PostMessageA(b, WM_COMMAND, 2, 0);
  PostMessageA(a, WM_COMMAND, 3, 0);
  SetTimer(a, 7, 20, nullptr);
  InvalidateRect(a, nullptr, FALSE);
  DestroyWindow(a);
  // Far past the timer's 20 ms, so a timer that was still alive would show up.
  clock.Advance(100);
  const std::vector<MSG> left = Drain();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].hwnd, b);
  EXPECT_EQ(left[0].wParam, 2u);
}

// Each window is destroyed before the next is made, the moment at which a freed handle value would
// most easily be given out again.
TEST_F(Input, HandlesAreNeverReused) {
  std::set<HWND> seen;
  for (int i = 0; i < 50; ++i) {
    HWND w = Make();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(seen.insert(w).second) << "handle given out twice";
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
  }
}

TEST_F(Input, TimersTickFromTheClockWithoutPilingUp) {
  HWND w = Make();
  EXPECT_EQ(SetTimer(w, 1, 55, nullptr), 1u);
  // A timer without a window is refused, and 0 reports that.
  EXPECT_EQ(SetTimer(nullptr, 1, 55, nullptr), 0u);
  EXPECT_TRUE(Drain().empty());
  // One millisecond short of the period, so nothing is due; the next step reaches 55 exactly.
  clock.Advance(54);
  EXPECT_TRUE(Drain().empty());
  clock.Advance(1);
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_TIMER);
  EXPECT_EQ(got[0].wParam, 1u);
  // The message carries the fake clock's time: 1000 + 54 + 1 = 1055.
  EXPECT_EQ(got[0].time, DWORD(1055));
  clock.Advance(500);  // nine periods missed: one message
  EXPECT_EQ(Drain().size(), 1u);
  SetTimer(w, 1, 3, nullptr);  // the same id is replaced; 3 ms is raised to 10
  clock.Advance(9);
  EXPECT_TRUE(Drain().empty());
  clock.Advance(1);
  EXPECT_EQ(Drain().size(), 1u);
  EXPECT_TRUE(KillTimer(w, 1));
  // The first call removed the timer, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(w, 1));
  clock.Advance(100);
  EXPECT_TRUE(Drain().empty());
}

// The low word of lParam is the repeat count and the next byte the scan code; above them come the
// extended bit 24, alt bit 29, was-down bit 30 and release bit 31. For the release of X with alt,
// 0xE02D0001 is bits 31, 30 and 29, scan code 0x2D and count 1. F10 is a system key even without
// alt, so its bit 29 stays clear.
TEST_F(Input, KeyMessagesCarryTheirLParamBits) {
  HWND w = Make();
  struct Case {
    const char* name;
    SDL_Scancode code;
    bool down;
    Uint16 mod;
    bool repeat;
    UINT message;
    WPARAM vk;
    uint32_t lParam;
  };
  const Case cases[] = {
      {"first press", SDL_SCANCODE_A, true, 0, false, WM_KEYDOWN, 'A', 0x001E0001},
      {"held", SDL_SCANCODE_A, true, 0, true, WM_KEYDOWN, 'A', 0x401E0001},
      {"release", SDL_SCANCODE_A, false, 0, false, WM_KEYUP, 'A', 0xC01E0001},
      {"with alt", SDL_SCANCODE_X, true, KMOD_LALT, false, WM_SYSKEYDOWN, 'X', 0x202D0001},
      {"alt released", SDL_SCANCODE_X, false, KMOD_LALT, false, WM_SYSKEYUP, 'X', 0xE02D0001},
      {"F10 alone", SDL_SCANCODE_F10, true, 0, false, WM_SYSKEYDOWN, VK_F10, 0x00440001},
      {"extended arrow", SDL_SCANCODE_UP, true, 0, false, WM_KEYDOWN, VK_UP, 0x01480001},
      {"escape", SDL_SCANCODE_ESCAPE, true, 0, false, WM_KEYDOWN, VK_ESCAPE, 0x00010001},
  };
  for (const Case& c : cases) {
    PushKey(w, c.code, c.down, c.mod, c.repeat);
    // Taken after each case, so got[0] is the message of that case alone.
    const std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].message, c.message) << c.name;
    EXPECT_EQ(got[0].wParam, c.vk) << c.name;
    EXPECT_EQ(uint32_t(got[0].lParam), c.lParam) << c.name;
  }
}

TEST_F(Input, TranslateQueuesTheCharacterRightBehindItsKey) {
  HWND w = Make();
  struct Case {
    const char* name;
    bool shift;
    Uint16 mod;
    SDL_Scancode code;
    UINT charMessage;
    WPARAM character;
  };
  const Case cases[] = {
      {"letter", false, 0, SDL_SCANCODE_Q, WM_CHAR, 'q'},
      {"shifted letter", true, 0, SDL_SCANCODE_Q, WM_CHAR, 'Q'},
      {"shifted digit", true, 0, SDL_SCANCODE_1, WM_CHAR, '!'},
      {"enter", false, 0, SDL_SCANCODE_RETURN, WM_CHAR, 13},
      {"alt letter", false, KMOD_LALT, SDL_SCANCODE_F, WM_SYSCHAR, 'f'},
      {"no character", false, 0, SDL_SCANCODE_F1, 0, 0},
  };
  for (const Case& c : cases) {
    // The shifted cases pass no modifier flag, so the shift can only be known from this earlier
    // key press.
    if (c.shift) PushKey(w, SDL_SCANCODE_LSHIFT, true);
    PushKey(w, c.code, true, c.mod);
    // The character must be put in front of this click, not at the end of the queue: the expected
    // order is key, character, click.
    PushClick(w, true, 1, 1);  // already queued behind the key
    std::vector<MSG> got = Drain(true);
    if (c.shift) {
      ASSERT_FALSE(got.empty());
      EXPECT_LT(GetKeyState(int(VK_SHIFT)), 0);
      // Drops the message for Shift itself, so that the key is at index 0 in the shifted cases
      // too.
      got.erase(got.begin());
    }
    ASSERT_GE(got.size(), 2u) << c.name;
    // A charMessage of 0 marks a key without a character, which leaves just the key and the click.
    if (c.charMessage) {
      ASSERT_EQ(got.size(), 3u) << c.name;
      EXPECT_EQ(got[1].message, c.charMessage) << c.name;
      EXPECT_EQ(got[1].wParam, c.character) << c.name;
      // The character repeats the lParam of the key it came from, scan code included.
      EXPECT_EQ(got[1].lParam, got[0].lParam) << c.name;
    } else {
      EXPECT_EQ(got.size(), 2u) << c.name;
    }
    EXPECT_EQ(got.back().message, WM_LBUTTONDOWN) << c.name;
    if (c.shift) PushKey(w, SDL_SCANCODE_LSHIFT, false);
    // The release counts only once its message is taken from the queue, so the key state is read
    // after this.
    Drain();
    EXPECT_EQ(GetKeyState(int(VK_SHIFT)), 0);
  }
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskAndOnlyInTime) {
  HWND clicks = Make("Clicks");
  HWND plain = Make("Plain");
  auto kinds = [](const std::vector<MSG>& msgs) {
    std::vector<UINT> out;
    for (const MSG& m : msgs) out.push_back(m.message);
    return out;
  };
  // Two quick presses at nearly the same place; a third starts over.
  for (int i = 0; i < 3; ++i) {
    // The presses are at x = 10, 11 and 12, close enough to pair up. Press two completes the
    // double click and uses up press one, so press three is a plain one.
    PushClick(clicks, true, 10 + i, 10);
    PushClick(clicks, false, 10 + i, 10);
    clock.Advance(100);
  }
  EXPECT_EQ(kinds(Drain()), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                               WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Too late, too far, another button: plain presses. (Input becomes messages, and takes its
  // time, when the queue is read.)
  std::vector<MSG> got;
  // Reads the queue after a push, so that the press gets the clock's present time before the clock
  // moves on.
  auto take = [&] {
    for (const MSG& m : Drain()) got.push_back(m);
  };
  // The last press before this was at (12, 10), too far off to pair with, so this is a first
  // press.
  PushClick(clicks, true, 50, 50);
  take();
  // One millisecond past the limit, with the place unchanged, so time alone decides.
  clock.Advance(GetDoubleClickTime() + 1);
  PushClick(clicks, true, 50, 50);
  take();
  // No time has passed since the last press, so the ten pixels alone keep this one plain. The
  // right press after it has the same time and place and differs only in its button.
  PushClick(clicks, true, 60, 50);
  PushClick(clicks, true, 60, 50, SDL_BUTTON_RIGHT);
  take();
  EXPECT_EQ(kinds(got), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN}));
  // Same place, time and button, so only the missing CS_DBLCLKS makes the second press a plain
  // one.
  PushClick(plain, true, 5, 5);
  PushClick(plain, true, 5, 5);
  EXPECT_EQ(kinds(Drain()), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// The client point (30, 20) in a window at (100, 50) is (130, 70) on the screen, so no border is
// added in between. lParam holds the client point with y in the high word: 20 * 65536 + 30 =
// 1310750. pt holds the screen point.
TEST_F(Input, MousePositionsAndScreenPoints) {
  HWND w = Make("Plain", 100, 50);
  PushClick(w, true, 30, 20);
  const std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lParam, LPARAM(20 << 16 | 30));
  EXPECT_EQ(got[0].pt.x, 130);
  EXPECT_EQ(got[0].pt.y, 70);
  EXPECT_EQ(got[0].wParam, MK_LBUTTON);
  POINT p = got[0].pt;
  EXPECT_TRUE(ScreenToClient(w, &p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 20);
  POINT cursor;
  // The cursor position follows the last mouse message until SetCursorPos changes it.
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 130);
  SetCursorPos(7, 8);
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 7);
  EXPECT_EQ(cursor.y, 8);
  // A made-up value that belongs to no window must make the call fail.
  EXPECT_FALSE(ScreenToClient(reinterpret_cast<HWND>(uintptr_t(0x42)), &p));
}

namespace {
WNDPROC g_old = nullptr;
int g_subclassCalls = 0;
// Answers WM_COMMAND 1 itself with 77 and hands everything else to g_old, which must therefore
// hold the replaced procedure and keep it while the window lives.
LRESULT Subclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  ++g_subclassCalls;
  if (m == WM_COMMAND && wp == 1) return 77;
  return CallWindowProcA(g_old, w, m, wp, lp);
}
}  // namespace

TEST_F(Input, SubclassingReplacesAndChainsTheProcedure) {
  HWND w = Make();
  // Setting the procedure returns the one it replaces, which is the only way this test gets hold
  // of it for the chain.
  g_old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<intptr_t>(Subclass)));
  EXPECT_EQ(g_old, Recorder);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<intptr_t>(Subclass));
  // Forgets what was recorded earlier, so the counts below come from the two sends alone.
  delivered.clear();
  EXPECT_EQ(SendMessageA(w, WM_COMMAND, 1, 0), 77);
  EXPECT_TRUE(delivered.empty());
  SendMessageA(w, WM_COMMAND, 2, 0);
  ASSERT_EQ(delivered.size(), 1u);  // passed on to the old procedure
  // Both sends went through Subclass, the one it answered and the one it passed on.
  EXPECT_EQ(g_subclassCalls, 2);
  EXPECT_EQ(SetWindowLongPtrA(w, 0, 1), 0);  // only the procedure is kept
}

// The area is invalidated before the command is posted, yet the command comes out first: WM_PAINT
// waits until nothing else is queued. Dispatching it runs Recorder, which calls the default
// procedure.
TEST_F(Input, PaintComesWhenTheQueueIsEmptyUntilValidated) {
  HWND w = Make();
  InvalidateRect(w, nullptr, FALSE);
  PostMessageA(w, WM_COMMAND, 5, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_COMMAND);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessageA(&m);  // the default procedure validates
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Input, QuestionBoxesAnswerAsToldOrYesWithoutDisplay) {
  platform::SetMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Confirm Exit", MB_YESNO | MB_ICONQUESTION), IDNO);
  platform::SetMessageBoxAnswer(IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Confirm Exit", MB_YESNO | MB_ICONQUESTION), IDYES);
  // 0 takes the set answer away, so the next boxes fall back on their own default.
  platform::SetMessageBoxAnswer(0);
  // The capture has to begin before the box is asked, because the note about the automatic answer
  // goes to stderr during the call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Confirm Exit", MB_YESNO), IDYES);  // dummy video driver
  EXPECT_NE(testing::internal::GetCapturedStderr().find("answered Yes"), std::string::npos);
  EXPECT_EQ(MessageBoxA(nullptr, "Note", "Info", MB_OK), IDOK);
}

// Changes from the host arrive as queued messages, so the first half looks at Drain. ShowWindow
// calls the procedure directly, so the second half looks at delivered.
TEST_F(Input, HostFocusAndMinimisingReachTheWindow) {
  HWND a = Make(), b = Make();
  auto push = [](HWND w, Uint8 event) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::PresentationWindow(w)));
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  push(b, SDL_WINDOWEVENT_FOCUS_GAINED);
  push(b, SDL_WINDOWEVENT_MINIMIZED);
  std::vector<MSG> got = Drain();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  std::vector<UINT> messages;
  for (const MSG& m : got) messages.push_back(m.message);
  // Gaining the focus gives the first three messages in this order, and minimising gives WM_SIZE
  // last.
  EXPECT_EQ(messages, std::vector<UINT>({WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE}));
  EXPECT_EQ(got.back().wParam, SIZE_MINIMIZED);
  push(b, SDL_WINDOWEVENT_FOCUS_LOST);
  // The event takes effect when the queue is read, so the active window is checked only after
  // this.
  Drain();
  EXPECT_EQ(GetActiveWindow(), nullptr);

  // Minimising by call deactivates and tells the window; showing it again activates it.
  SetActiveWindow(a);
  // Removes the messages from activating the window, so a later look sees only those from
  // ShowWindow.
  delivered.clear();
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(a));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(delivered.back().message, WM_SIZE);
  EXPECT_EQ(delivered.back().wParam, SIZE_MINIMIZED);
  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsIconic(a));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(delivered.back().message, WM_SIZE);
  EXPECT_EQ(delivered.back().wParam, SIZE_RESTORED);
}

TEST_F(Input, StylesEnablingAndTopMost) {
  HWND w = Make();
  // A set call returns the previous value, here the style that Make gave the window. The extended
  // style below was created as 0.
  EXPECT_EQ(SetWindowLongPtrA(w, GWL_STYLE, intptr_t(WS_POPUP | WS_SYSMENU)), intptr_t(WS_OVERLAPPED));
  EXPECT_EQ(GetWindowLongPtrA(w, GWL_STYLE), intptr_t(WS_POPUP | WS_SYSMENU));
  EXPECT_EQ(SetWindowLongPtrA(w, GWL_EXSTYLE, intptr_t(WS_EX_APPWINDOW)), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWL_EXSTYLE), intptr_t(WS_EX_APPWINDOW));
  EXPECT_TRUE(IsWindowEnabled(w));
  // The result tells whether the window was disabled before the call: FALSE here as it was
  // enabled, TRUE for the second call, which enables it again.
  EXPECT_FALSE(EnableWindow(w, FALSE));
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(EnableWindow(w, TRUE));
  // The zeros are no position or size; the two flags make the call ignore them, so only the
  // top-most order changes.
  EXPECT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 200);  // neither moved nor sized
}
