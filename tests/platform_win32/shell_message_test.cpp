/*
 * Checks the shell, message box and debug output calls by what reaches the outside: an address
 * handed to an opener, a script that gets run, or text on stderr. The ShellTest cases replace the
 * opener with a recorder, so they test only which requests pass and how the answer is reported.
 * ShellOpen leaves the real opener in place and plants scripts for it to find through PATH. The
 * remaining tests capture stderr and compare its exact text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/debug_output.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"
#include "test_support.h"

namespace {

// Records what would have been opened.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The opener holds a pointer to this fixture, so TearDown has to take it out again before the
    // fixture is destroyed.
    platform::SetShellOpener([this](const std::string& url) {
      opened.push_back(url);
      return accept;
    });
  }
  void TearDown() override { platform::SetShellOpener(nullptr); }
  std::vector<std::string> opened;
  bool accept = true;
};

// ShellExecuteA answers with a number dressed up as a handle: above 32 means success, 32 or less
// is an error code.
intptr_t Code(HINSTANCE h) { return reinterpret_cast<intptr_t>(h); }

}  // namespace

TEST_F(ShellTest, OnlyWebAddressesAreOpened) {
  // A request passes only with the verb "open" or none, an http or https scheme in either case,
  // something after the "//", and no blank, quote or line break.
  struct Case {
    const char* operation;
    const char* file;
    bool opens;
  } cases[] = {
      {"open", "http://example.org/x?a=1", true},
      {nullptr, "https://example.org/", true},
      {"OPEN", "HTTPS://example.org/", true},
      {"open", "file:///etc/passwd", false},
      {"open", "/bin/sh", false},
      {"open", "ftp://example.org/", false},
      {"open", "http://", false},
      {"open", "http://a b", false},        // a blank would split the address
      {"open", "http://a\"b", false},
      {"open", "http://a\nb", false},
      {"open", "", false},
      {"open", nullptr, false},
      {"edit", "http://example.org/", false},
      {"print", "https://example.org/", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    intptr_t r = Code(ShellExecuteA(nullptr, c.operation, c.file, nullptr, nullptr, SW_SHOWNORMAL));
    std::string label = c.file ? c.file : "(null)";
    if (c.opens) {
      EXPECT_GT(r, 32) << label;
      EXPECT_EQ(opened, std::vector<std::string>{c.file}) << label;
    } else {
      EXPECT_LE(r, 32) << label;
      EXPECT_TRUE(opened.empty()) << label;
    }
  }
}

TEST_F(ShellTest, OpenerFailureIsReported) {
  accept = false;
  EXPECT_LE(Code(ShellExecuteA(nullptr, "open", "http://example.org/", nullptr, nullptr, SW_SHOWNORMAL)), 32);
  // The opener was reached once, so the error comes from its refusal and not from the address
  // check.
  EXPECT_EQ(opened.size(), 1u);
}

TEST(ShellOpen, RunsXdgOpenFromPathNeverFromTheCurrentDirectory) {
  using testsupport::ReadFile;
  using testsupport::TempDir;
  testsupport::TempDir bin;
  testsupport::TempDir game(true);  // the current directory, as the game directory is
  // Each xdg-open writes the address it was given to its own file.
  auto plant = [](const std::string& script, const std::string& out) {
    // The script works under a PATH that holds only its own directory, as /bin/sh is named in full
    // and echo is built into the shell.
    testsupport::WriteFile(script, "#!/bin/sh\necho \"$1\" > '" + out + "'\n");
    ::chmod(script.c_str(), 0755);
  };
  const std::string from_path = bin.file("from_path.txt"), from_game = bin.file("from_game.txt");
  plant(bin.file("xdg-open"), from_path);
  plant(game.file("xdg-open"), from_game);
  ::mkdir(game.file("sub").c_str(), 0755);
  // A copy one level down covers relative entries that name a directory, not just "." and the
  // empty entry.
  plant(game.file("sub/xdg-open"), from_game);

  const char* saved = std::getenv("PATH");
  const std::string old_path = saved ? saved : "";
  // Relative entries are to be skipped, not to end the search: ".:sub:" followed by the absolute
  // directory still finds the right script, while "." or "sub" alone finds nothing.
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {
      {bin.path().string(), true},
      {":" + bin.path().string(), true},  // an empty entry is the current directory
      {".:sub:" + bin.path().string(), true},
      {".", false},
      {"sub", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Output left by the previous case would otherwise pass for this one's.
    std::remove(from_path.c_str());
    std::remove(from_game.c_str());
    ::setenv("PATH", c.path.c_str(), 1);
    intptr_t r = Code(ShellExecuteA(nullptr, "open", "https://example.org/a?b=1", nullptr, nullptr, SW_SHOWNORMAL));
    if (c.opens) {
      EXPECT_GT(r, 32) << c.path;
      // the opener runs on its own; give it a moment to write
      for (int i = 0; i < 1000 && ReadFile(from_path).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // The wait above lasts at most 1000 * 10 ms, about ten seconds. The "?" and "=" must come
      // through as part of a single argument, and echo adds the line end.
      EXPECT_EQ(ReadFile(from_path), "https://example.org/a?b=1\n") << c.path;
    } else {
      EXPECT_LE(r, 32) << c.path;
    }
    // Whatever the result, the script in the game directory must not have run.
    EXPECT_EQ(ReadFile(from_game), "") << c.path;
  }
  ::setenv("PATH", old_path.c_str(), 1);
}

TEST(MessageBox, CaptionAndTextGoToStderrHeadless) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real box in tests
  testing::internal::CaptureStderr();
  int r = MessageBoxA(nullptr, "Fatal Error: something", "Program: Fatal Error", MB_OK | MB_ICONERROR);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, IDOK);
  // Without a display the caption and the text become one line each, and the call answers as if OK
  // had been pressed.
  EXPECT_EQ(err, "Program: Fatal Error\nFatal Error: something\n");
}

TEST(OutputDebugString, OnlyWhenAsked) {
  // Unset, empty and "0" all mean off, and the other values tried switch the output on.
  struct Case {
    const char* env;
    const char* want;
  } cases[] = {{nullptr, ""}, {"", ""}, {"0", ""}, {"1", "line\n"}, {"yes", "line\n"}};
  for (const Case& c : cases) {
    if (c.env)
      ::setenv("QUARN_DEBUG_OUTPUT", c.env, 1);
    else
      ::unsetenv("QUARN_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    OutputDebugStringA("line\n");
    // A null string must add nothing, even with the output switched on.
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.want) << (c.env ? c.env : "(unset)");
  }
  ::unsetenv("QUARN_DEBUG_OUTPUT");
}
