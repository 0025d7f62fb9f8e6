#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <stdlib.h>

#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"

#include "platform/sdl/sdl_binding.h"

namespace {

std::vector<UINT> seen;
LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  seen.push_back(m);
  return DefWindowProcA(w, m, wp, lp);
}

LRESULT RefuseCreate(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return m == WM_CREATE ? -1 : DefWindowProcA(w, m, wp, lp);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMessageQueue();
    seen.clear();
    WNDCLASSA wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    HWND all[64];
    int n = platform::LiveWindows(all, 64);
    for (int i = 0; i < n; ++i) DestroyWindow(all[i]);
    UnregisterClassA("TestClass", nullptr);
    platform::ResetMessageQueue();
  }
  HWND Make() {
    return CreateWindowExA(WS_EX_APPWINDOW, "testclass", "title", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT,
                           CW_USEDEFAULT, 646, 506, nullptr, nullptr, nullptr, nullptr);
  }
};

}  // namespace

TEST_F(WindowTest, ClassesAndCreation) {
  WNDCLASSA dup;
  dup.lpfnWndProc = RecordingProc;
  dup.lpszClassName = "TESTCLASS";
  EXPECT_EQ(RegisterClassA(&dup), 0);  // names compare without case
  WNDCLASSA noProc;
  noProc.lpszClassName = "Other";
  EXPECT_EQ(RegisterClassA(&noProc), 0);
  EXPECT_EQ(CreateWindowExA(0, "Unknown", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);

  HWND w = Make();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(seen.front(), WM_CREATE);
  int width = 0, height = 0;
  EXPECT_TRUE(GetWindowSize(w, &width, &height));
  EXPECT_EQ(width, 646);
  EXPECT_EQ(height, 506);
  EXPECT_TRUE(SetWindowTextA(w, "Halvenmarch 2"));
  EXPECT_STREQ(GetWindowTitle(w), "Halvenmarch 2");

  WNDCLASSA refuse;
  refuse.lpfnWndProc = RefuseCreate;
  refuse.lpszClassName = "Refuse";
  ASSERT_NE(RegisterClassA(&refuse), 0);
  EXPECT_EQ(CreateWindowExA(0, "Refuse", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  UnregisterClassA("Refuse", nullptr);
}

// A window's size is its outer size; the frame the window system draws round the client area
// takes the classic sizes, so a program that adds its frame to the client size it wants gets it.
TEST_F(WindowTest, TheFrameOfTheStyleSurroundsTheClientArea) {
  WNDCLASSA menuClass;
  menuClass.lpfnWndProc = RecordingProc;
  menuClass.lpszClassName = "WithMenu";
  menuClass.lpszMenuName = "AppMenu";
  ASSERT_NE(RegisterClassA(&menuClass), 0);
  const struct {
    const char* cls;
    DWORD style;
    int frameWidth, frameHeight, clientLeft, clientTop;
  } cases[] = {
      {"WithMenu", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 8, 46, 4, 42},  // sizing border, caption, menu
      {"TestClass", WS_OVERLAPPEDWINDOW, 8, 27, 4, 23},
      {"TestClass", WS_CAPTION | WS_SYSMENU, 6, 25, 3, 22},  // dialog frame
      {"TestClass", WS_POPUP | WS_SYSMENU, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    HWND w = CreateWindowExA(0, c.cls, "", c.style, 10, 20, 640 + c.frameWidth, 400 + c.frameHeight, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    RECT r;
    ASSERT_TRUE(GetClientRect(w, &r));
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 400);
    ASSERT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 20 + 400 + c.frameHeight);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 10 + c.clientLeft);
    EXPECT_EQ(p.y, 20 + c.clientTop);
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // A new style keeps the outer rectangle: the client area takes what the frame leaves.
    SetWindowLongPtrA(w, GWL_STYLE, intptr_t(WS_POPUP));
    ASSERT_TRUE(GetClientRect(w, &r));
    const int menuBar = std::string(c.cls) == "WithMenu" ? 19 : 0;  // the menu bar stays
    EXPECT_EQ(r.right, 640 + c.frameWidth);
    EXPECT_EQ(r.bottom, 400 + c.frameHeight - menuBar);
    DestroyWindow(w);
  }
  UnregisterClassA("WithMenu", nullptr);
}

// Full screen covers the display whatever a window manager does; off puts the window back where
// the program placed it, at its client size.
TEST_F(WindowTest, FullScreenCoversTheDisplayAndOffPutsTheWindowBack) {
  HWND w = CreateWindowExA(0, "TestClass", "", WS_OVERLAPPEDWINDOW, 30, 40, 648, 427, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(w, nullptr);
  ShowWindow(w, SW_SHOW);
  auto* sdl = static_cast<SDL_Window*>(platform::PresentationWindow(w));
  ASSERT_NE(sdl, nullptr);
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  ASSERT_TRUE(platform::ShowFullScreen(w, true));
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  EXPECT_EQ(width, display.w);
  EXPECT_EQ(height, display.h);
  ASSERT_TRUE(platform::ShowFullScreen(w, false));
  SDL_GetWindowSize(sdl, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  int x = 0, y = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  EXPECT_EQ(x, 30 + 4);
  EXPECT_EQ(y, 40 + 23);
  DestroyWindow(w);
  EXPECT_FALSE(platform::ShowFullScreen(w, true));  // a handle that is gone
}

TEST_F(WindowTest, QueueOrderFiltersAndQuitComesLast) {
  HWND a = Make();
  HWND b = Make();
  ASSERT_TRUE(a && b);
  PostQuitMessage(3);
  PostMessageA(a, WM_KEYDOWN, 'Q', 0);
  PostMessageA(b, WM_CHAR, 'q', 0);

  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_CHAR);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.hwnd, a);
  EXPECT_TRUE(TranslateMessage(&m));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // the character comes right behind its key
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.hwnd, a);
  EXPECT_EQ(m.wParam, WPARAM('q'));
  EXPECT_FALSE(TranslateMessage(&m));
  seen.clear();
  DispatchMessageA(&m);
  EXPECT_EQ(seen, std::vector<UINT>{WM_CHAR});
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.hwnd, b);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, CloseDestroysThroughDefaultProcedure) {
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  PostMessageA(w, WM_CLOSE, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  seen.clear();
  DispatchMessageA(&m);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessageA(w, WM_CHAR, 'x', 0));  // a dead window takes nothing
}

TEST_F(WindowTest, FrameLimitFromEnvironmentClosesWindows) {
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  ::setenv("QUARN_MAX_FRAMES", "3", 1);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(HeadlessRunOver());
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // third idle turn posts the close
  EXPECT_TRUE(HeadlessRunOver());  // full-screen loops end on this, as they ignore the close
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CLOSE);
  EXPECT_EQ(m.hwnd, w);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // only once
  ::unsetenv("QUARN_MAX_FRAMES");
}

TEST_F(WindowTest, ScriptedInputFromEnvironment) {
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  const std::string path = ::testing::TempDir() + "quarn_input.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("2 key 27\r\n2 move 5 6 0\n\n3 down 7 8 2\n3 up 7 8 2\n0 key 27\n4 key\n4 jump 1 2 1\n4 down 1 2 0\n"
             "4 key 300\n4 key 27 extra\n",
             f);
  std::fclose(f);
  ::setenv("QUARN_INPUT", path.c_str(), 1);
  platform::ResetMessageQueue();
  MSG m;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // idle turn 1
  EXPECT_EQ(std::getenv("QUARN_INPUT"), nullptr);           // read once, not handed on
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));  // a filtered look is no turn
  // Idle turn 2: Esc pressed and released, then the move; idle turn 3 follows once they are taken.
  std::vector<UINT> got;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    got.push_back(m.message);
    EXPECT_EQ(m.hwnd, w);
    if (m.message == WM_KEYDOWN) {
      EXPECT_EQ(m.wParam, VK_ESCAPE);
      EXPECT_EQ((uint32_t(m.lParam) >> 16) & 0xFF, 0x01u);  // the scan code of Esc
    }
    if (m.message == WM_MOUSEMOVE) {
      EXPECT_EQ(m.lParam, LPARAM(6 << 16 | 5));
    }
  }
  EXPECT_EQ(got, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP}));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // bad lines queue nothing
  for (const char* line : {"line 6", "line 7", "line 8", "line 9", "line 10", "line 11"})
    EXPECT_NE(errors.find(std::string(line) + ":"), std::string::npos) << line;
  EXPECT_EQ(errors.find("line 3:"), std::string::npos);
  std::remove(path.c_str());
}

// "keydown" and "keyup" press or release one key, so Shift is held while a later line's Q comes
// and the key state sees it; a bad code is refused like any bad line.
TEST_F(WindowTest, ScriptedKeyCanBeHeldAcrossTurns) {
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  const std::string path = ::testing::TempDir() + "quarn_held_input.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("2 keydown 0x10\n3 key 0x51\n4 keyup 0x10\n4 keydown 0\n4 keyup\n", f);
  std::fclose(f);
  ::setenv("QUARN_INPUT", path.c_str(), 1);
  platform::ResetMessageQueue();
  testing::internal::CaptureStderr();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // idle turn 1
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("line 4:"), std::string::npos) << errors;
  EXPECT_NE(errors.find("line 5:"), std::string::npos) << errors;
  std::vector<std::pair<UINT, WPARAM>> got;
  bool shiftWithQ = false;
  for (int turn = 0; turn < 6; ++turn)
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      got.emplace_back(m.message, m.wParam);
      if (m.message == WM_KEYDOWN && m.wParam == 'Q') shiftWithQ = GetKeyState(VK_SHIFT) < 0;
    }
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{
                     {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}, {WM_KEYUP, VK_SHIFT}}));
  EXPECT_TRUE(shiftWithQ);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "released at the end";
  std::remove(path.c_str());
}

// Timed lines ("NNNms") are queued once, at the first idle turn that many milliseconds after the
// first idle turn, however many turns pass in between.
TEST_F(WindowTest, TimedScriptedInputComesOnceAfterItsTime) {
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  platform::FakeClock clock(5000);
  platform::SetClock(&clock);
  const std::string path = ::testing::TempDir() + "quarn_timed_input.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("0ms key 65\n250ms key 27\nxms key 27\n-5ms key 27\nms key 27\n", f);
  std::fclose(f);
  ::setenv("QUARN_INPUT", path.c_str(), 1);
  platform::ResetMessageQueue();
  testing::internal::CaptureStderr();
  MSG m;
  std::vector<WPARAM> keys;
  auto take = [&] {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_KEYDOWN) keys.push_back(m.wParam);
  };
  take();  // the first idle turn starts the time: 0ms comes at once
  EXPECT_EQ(keys, (std::vector<WPARAM>{'A'}));
  const std::string errors = testing::internal::GetCapturedStderr();
  for (const char* line : {"line 3:", "line 4:", "line 5:"}) EXPECT_NE(errors.find(line), std::string::npos) << line;
  for (int i = 0; i < 100; ++i) take();  // many turns, no time
  EXPECT_EQ(keys.size(), 1u);
  clock.Advance(249);
  take();
  EXPECT_EQ(keys.size(), 1u);
  clock.Advance(1);
  take();
  EXPECT_EQ(keys, (std::vector<WPARAM>{'A', VK_ESCAPE}));
  clock.Advance(1000);
  take();
  EXPECT_EQ(keys.size(), 2u);  // once only
  platform::SetClock(nullptr);
  std::remove(path.c_str());
  (void)w;
}

TEST(MapVirtualKey, ScanCodesAndVirtualKeysBothWays) {
  struct Case {
    UINT vk, scan;
  };
  const Case cases[] = {{VK_ESCAPE, 0x01}, {'A', 0x1E}, {'1', 0x02}, {'0', 0x0B}, {VK_RETURN, 0x1C},
                        {VK_F1, 0x3B},     {0x71, 0x3C}, {0x72, 0x3D}, {VK_SPACE, 0x39}, {VK_OEM_MINUS, 0x0C}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_EQ(MapVirtualKeyA(c.vk, 0), c.scan);
    EXPECT_EQ(MapVirtualKeyA(c.scan, 1), c.vk);
  }
  EXPECT_EQ(MapVirtualKeyA(VK_UP, 0), 0x48u);  // a key of the extended block only
  EXPECT_EQ(MapVirtualKeyA(0x7F, 1), 0u);
}

TEST_F(WindowTest, CursorShowCount) {
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  HCURSOR old = SetCursor(nullptr);
  EXPECT_EQ(SetCursor(old), nullptr);
}
