// The Glide path's window: its client area is the drawing size, so the frame the run-time shows
// into it is drawn one to one (not scaled into a window a column and a row short).
#include "rerado/glide_main.h"

#include <gtest/gtest.h>

#include "inc/render_globals.h"
#include "platform/win32/window.h"

namespace glide_window_test {

struct Size {
  int width, height;
};

TEST(GlideWindow, ClientAreaIsTheDrawingSize) {
  const int savedWidth = ScreenWidth, savedHeight = ScreenHeight;
  for (const Size s : {Size{640, 400}, Size{640, 480}, Size{800, 600}, Size{512, 384}}) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    ScreenWidth = s.width;
    ScreenHeight = s.height;
    ASSERT_EQ(CreateGlideWindow(nullptr), 1);
    HWND window = GetActiveWindow();
    ASSERT_NE(window, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, s.width);
    EXPECT_EQ(client.bottom - client.top, s.height);
    DestroyWindow(window);
    UnregisterClassA("WinGlideClass", nullptr);
  }
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
}

}  // namespace glide_window_test
