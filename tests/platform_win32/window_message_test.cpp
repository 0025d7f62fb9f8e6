#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/win32/message.h"
#include "platform/win32/window.h"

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
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // third idle turn posts the close
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CLOSE);
  EXPECT_EQ(m.hwnd, w);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // only once
  ::unsetenv("QUARN_MAX_FRAMES");
}

TEST_F(WindowTest, CursorShowCount) {
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  HCURSOR old = SetCursor(nullptr);
  EXPECT_EQ(SetCursor(old), nullptr);
}
