// The framework's demo program drawing through OpenGL in its window, started as a user starts
// it (headless under SDL's dummy driver): it ends with code 0 and its frames show the triangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/opengl/wgl.h"
#include "platform/win32/present.h"

#ifdef GMDEMO_PATH

TEST(GmDemoOpenGL, DrawsThroughOpenGLAndEndsWithCodeZero) {
  if (!platform::OpenGLAvailable()) GTEST_SKIP() << "no headless OpenGL (EGL and libGL) on this machine";
  const std::string frame = (std::filesystem::current_path() / "gmdemo_opengl_10.png").string();
  std::filesystem::remove(frame);
  const std::string command = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_SAVE_FRAME=10:" + frame + " " +
                              GMDEMO_PATH + " /O /N=12";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng(frame, &pixels, &w, &h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // The corner shows the dark blue clear; the centre lies inside the turning triangle.
  const uint32_t corner = pixels[0], centre = pixels[size_t(240) * 640 + 320];
  EXPECT_LE(corner >> 16, 1u);
  EXPECT_LE((corner >> 8) & 255, 1u);
  EXPECT_NEAR(double(corner & 255), 76.5, 1.0);
  EXPECT_GT((centre >> 16) + ((centre >> 8) & 255), 120u);  // red and green that the clear lacks
  std::filesystem::remove(frame);
}

TEST(GmDemoOpenGL, RefusesFullScreenOpenGL) {
  const std::string command = std::string("env SDL_VIDEODRIVER=dummy ") + GMDEMO_PATH + " /O /F 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

#endif
