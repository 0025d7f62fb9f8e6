// The movie writer's command line: generated PPM frames and a WAV file become a movie the
// player opens, whose frame 0 is the first PPM; bad input leaves no file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/video/movie_file.h"
#include "platform/video/smack.h"
#include "tools/bmpmake/bmp_writer.h"

namespace {

// Binary mode keeps the bytes as they are on disk, so the length of the result is the file size. A
// file that can't be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The steps build on each other in the directory cli: frames and sound first, then the movie made
// from both, then two readings of it, one by MovieFile and one through the Smack calls.
TEST(MovieMakeCommandLine, GeneratedFramesAndASoundTrackBecomeAPlayableMovie) {
  const char* bin = std::getenv("QUARN_TEST_BIN");
  if (!bin) GTEST_SKIP() << "QUARN_TEST_BIN not set";
  const std::string tool = std::string(bin) + "/tools/moviemake/moviemake";
  const std::string wavgen = std::string(bin) + "/tools/wavgen/wavgen";
  // Output of an earlier run has to go first, or a stale bad.qmv would fail the last check.
  std::filesystem::remove_all("cli");
  std::filesystem::create_directory("cli");
  ASSERT_EQ(std::system((tool + " --frames rings QUARN 64x48 5 cli").c_str()), 0);
  ASSERT_EQ(std::system((wavgen + " cli/s.wav tone 300 rate=11025").c_str()), 0);
  ASSERT_EQ(std::system((tool + " --frame-us 50000 --wav cli/s.wav cli/out.qmv cli/frame0000.ppm cli/frame0001.ppm "
                                "cli/frame0002.ppm cli/frame0003.ppm cli/frame0004.ppm")
                            .c_str()),
            0);
  EXPECT_FALSE(std::filesystem::exists("cli/out.qmv.tmp"));

  const std::string bytes = Slurp("cli/out.qmv");
  platform::video::MovieFile file;
  ASSERT_TRUE(file.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(file.frameCount(), 5u);
  EXPECT_EQ(file.frameMicros(), 50000u);
  EXPECT_EQ(file.soundSize(), Slurp("cli/s.wav").size());

  Smack* movie = SmackOpen("CLI\\OUT.QMV", 0, -1);  // game-style spelling of the name
  ASSERT_NE(movie, nullptr);
  SmackBuf* buffer = SmackBufferOpen(nullptr, 0, movie->width, movie->height, 0, 0);
  // This call only names the target; SmackDoFrame decodes into it, so it has to come first.
  SmackToBuffer(movie, 0, 0, buffer->pitch, buffer->height, buffer->memory, 0);
  SmackBufferNewPalette(buffer, movie->palette, movie->paletteType);
  SmackDoFrame(movie);
  bmpmake::Image first;
  std::string error;
  ASSERT_TRUE(bmpmake::ReadPpm(Slurp("cli/frame0000.ppm"), first, error)) << error;
  int wrong = 0;
  // One running index serves both images, which needs a pitch of 64 and the same row order in
  // both: pixel (3, 2) is 2 * 64 + 3 = 131.
  for (int i = 0; i < 64 * 48; ++i) {
    // The buffer holds palette indexes and an entry is three bytes, red first, so index 5 starts
    // at byte 15. The three are packed as 0xRRGGBB to compare with the PPM pixel.
    const uint8_t* p = buffer->palette + 3 * buffer->memory[i];
    wrong += (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) != first.pixels[size_t(i)];
  }
  EXPECT_EQ(wrong, 0);
  SmackBufferClose(buffer);
  SmackClose(movie);

  EXPECT_NE(std::system((tool + " cli/bad.qmv cli/s.wav 2>/dev/null").c_str()), 0) << "a WAV is no frame";
  EXPECT_NE(std::system((tool + " --frames plaid X 8x8 1 cli 2>/dev/null").c_str()), 0);
  EXPECT_NE(std::system((tool + " cli/bad.qmv 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists("cli/bad.qmv"));
}

}  // namespace
