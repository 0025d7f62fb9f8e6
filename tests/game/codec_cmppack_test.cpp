// The cmppack tool: what it writes loads back through the compressed-file loader.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "codec_test_inputs.h"
#include "inc/codec/cmp_file.h"
#include "test_support.h"

namespace {

// The tool is looked up below the directory named by the environment variable, or below the
// current one if that is not set.
std::string Tool() {
  const char* bin = std::getenv("QUARN_TEST_BIN");
  return std::string(bin ? bin : ".") + "/tools/cmppack/cmppack";
}

// The shell splits args into words, while the quotes keep a tool path with spaces together. Both
// output streams go to out.txt in the current directory, and each run replaces the last one's
// text. system() returns a wait status, so the exit code is taken out of it; a run that did not
// exit normally gives -1.
int RunTool(const std::string& args) {
  std::string command = "'" + Tool() + "' " + args + " > out.txt 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asks for the compressed variant first, and copies the bytes before freeing the loader's buffer.
std::string Loaded(const char* name) {
  codectest::LogCurrentDirForArchive();
  int size = 0;
  uint8_t* data = CmpLoadFile(name, size, true);
  if (!data) return "<null>";
  std::string out(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  std::free(data);
  return out;
}

TEST(Cmppack, PackedFilesLoadBack) {
  ASSERT_TRUE(std::filesystem::exists(Tool())) << Tool();
  testsupport::TempDir dir(true);
  struct Case {
    const char* name;
    codectest::Bytes data;
  };
  const Case cases[] = {
      {"BRIEF01.TXT", codectest::Text(5000)},
      {"GRID.ALT", codectest::Runs(9000)},
      {"TABLE.BIN", codectest::Binary(7000)},
  };
  std::string args;
  for (const Case& c : cases) {
    testsupport::WriteFile(c.name, std::string(c.data.begin(), c.data.end()));
    // All names go into one command, so a single run must pack several files.
    args += std::string(" ") + c.name;
  }
  ASSERT_EQ(RunTool("-v" + args), 0) << testsupport::ReadFile("out.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string packed = CmpName(c.name);
    ASSERT_TRUE(std::filesystem::exists(packed));
    // The file size includes the header, so the gain must outweigh it.
    EXPECT_LT(std::filesystem::file_size(packed), c.data.size());
    // The plain file is replaced, so only the compressed variant can give the data back.
    testsupport::WriteFile(c.name, "plain");
    EXPECT_EQ(Loaded(c.name), std::string(c.data.begin(), c.data.end()));
  }
}

TEST(Cmppack, OutputNameIncompressibleAndMissingFiles) {
  testsupport::TempDir dir(true);
  const codectest::Bytes text = codectest::Text(3000);
  testsupport::WriteFile("in.txt", std::string(text.begin(), text.end()));
  ASSERT_EQ(RunTool("-o OTHER.CMP in.txt"), 0);
  // The loader derives OTHER.CMP from this name, so the file given to -o is found although its
  // source was in.txt.
  testsupport::WriteFile("OTHER.DAT", "plain");
  EXPECT_EQ(Loaded("OTHER.DAT"), std::string(text.begin(), text.end()));

  const codectest::Bytes noise = codectest::Random(500);
  testsupport::WriteFile("NOISE.BIN", std::string(noise.begin(), noise.end()));
  // Data that does not shrink is no error for the tool: it exits with 0 and writes no file, where
  // CmpSaveFile returns false.
  EXPECT_EQ(RunTool("NOISE.BIN"), 0);
  EXPECT_FALSE(std::filesystem::exists("NOISE.CMP"));

  // Exit code 1 stands for a file that could not be handled and 2 for wrong arguments. One output
  // name cannot serve two inputs; as a.txt and b.txt do not exist, the 2 also shows that arguments
  // are checked before files are opened.
  EXPECT_EQ(RunTool("MISSING.TXT"), 1);
  EXPECT_EQ(RunTool(""), 2);
  EXPECT_EQ(RunTool("-o X.CMP a.txt b.txt"), 2);
}

// A file larger than the loader takes is refused with a message, so no .CMP loses its data.
TEST(Cmppack, RefusesAFileLargerThanTheLoaderTakes) {
  testsupport::TempDir dir(true);
  testsupport::WriteFile("HUGE.DAT", "x");
  // One byte above the ceiling, the smallest size to be refused.
  std::filesystem::resize_file("HUGE.DAT", static_cast<uintmax_t>(kCmpLargestOriginal) + 1);
  EXPECT_EQ(RunTool("HUGE.DAT"), 1);
  const std::string out = testsupport::ReadFile("out.txt");
  EXPECT_NE(out.find("HUGE.DAT: 67108865 bytes; a .CMP file holds at most 67108864"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists("HUGE.CMP"));
}

}  // namespace
