// The movie player over files from the movie writer: frames decoded into a blit buffer equal
// the writer's input, changed rectangles, palettes, frame timing on the injected clock, the
// sound track, blits into device contexts of each depth, and unusable files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "movie_test_support.h"
#include "platform/sound/ail.h"
#include "platform/video/movie_file.h"
#include "platform/video/smack.h"
#include "platform/win32/clock.h"
#include "tools/wavgen/wav_writer.h"

namespace {

using movietest::MovingSquares;
using movietest::WriteMovie;

struct Player {
  Smack* movie = nullptr;
  SmackBuf* buffer = nullptr;
  ~Player() {
    SmackBufferClose(buffer);
    SmackClose(movie);
  }
  bool Open(const char* name, uint32_t flags = 0) {
    movie = SmackOpen(name, flags, -1);
    if (!movie) return false;
    buffer = SmackBufferOpen(nullptr, 0, movie->width, movie->height, 0, 0);
    SmackToBuffer(movie, 0, 0, buffer->pitch, buffer->height, buffer->memory, buffer->reversed);
    return true;
  }
  // What the front end does for a frame, the blit left out.
  void Frame() {
    if (movie->newPalette) {
      SmackBufferNewPalette(buffer, movie->palette, movie->paletteType);
      SmackColorRemapWithTrans(movie, buffer->palette, buffer->paletteColors, buffer->paletteType, 1000);
    }
    SmackDoFrame(movie);
  }
  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = buffer->palette + 3 * buffer->memory[size_t(y) * buffer->pitch + size_t(x)];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

class MoviePlayer : public ::testing::Test {
 protected:
  platform::FakeClock clock{5000};
  void SetUp() override { platform::SetClock(&clock); }
  void TearDown() override { platform::SetClock(nullptr); }
};

TEST_F(MoviePlayer, EveryFrameDecodesToTheWritersPicture) {
  // Few colours (one palette) and many colours (a palette per frame, then the colour cube).
  struct Case {
    const char* name;
    bool manyColours;
  } cases[] = {{"few.qmv", false}, {"many.qmv", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frames = MovingSquares(40, 30, 6);
    if (c.manyColours) {
      // Frame 2 gets 300 colours: mapped to the colour cube, so each pixel is near its colour.
      for (size_t i = 0; i < 300; ++i) frames[2].pixels[i] = uint32_t(i * 3) << 8 | 51;
    }
    ASSERT_EQ(WriteMovie(c.name, frames), "");
    Player p;
    ASSERT_TRUE(p.Open(c.name));
    ASSERT_EQ(p.movie->width, 40u);
    ASSERT_EQ(p.movie->height, 30u);
    ASSERT_EQ(p.movie->frames, 6u);
    for (uint32_t f = 0; f < 6; ++f) {
      ASSERT_EQ(p.movie->frameNum, f);
      p.Frame();
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          const uint32_t want = frames[f].pixels[size_t(y) * 40 + size_t(x)];
          const uint32_t got = p.Rgb(x, y);
          if (c.manyColours && f == 2) {
            // The cube's nearest colour: each channel within half a step.
            for (int s : {16, 8, 0}) ASSERT_LE(std::abs(int(want >> s & 255) - int(got >> s & 255)), 26);
          } else {
            ASSERT_EQ(got, want) << "frame " << f << " at " << x << "," << y;
          }
        }
      SmackNextFrame(p.movie);
    }
    EXPECT_EQ(p.movie->frameNum, 0u);  // after the last frame, the first again
  }
}

TEST_F(MoviePlayer, ChangedRectanglesCoverTheChangesOnly) {
  ASSERT_EQ(WriteMovie("rects.qmv", MovingSquares(64, 48, 3)), "");
  Player p;
  ASSERT_TRUE(p.Open("rects.qmv"));
  p.Frame();
  // Frame 0: the whole frame, with its palette.
  EXPECT_EQ(p.movie->newPalette, 1u);
  ASSERT_EQ(SmackToBufferRect(p.movie, 0), 1u);
  EXPECT_EQ(p.movie->lastRectX, 0u);
  EXPECT_EQ(p.movie->lastRectW, 64u);
  EXPECT_EQ(p.movie->lastRectH, 48u);
  EXPECT_EQ(SmackToBufferRect(p.movie, 0), 0u);
  // Frame 1: the square moved from (0,0) to (4,2): one band of 16 rows, columns 0..9.
  SmackNextFrame(p.movie);
  EXPECT_EQ(p.movie->newPalette, 0u);
  EXPECT_EQ(SmackToBufferRect(p.movie, 0), 0u) << "no rectangles before the frame is decoded";
  p.Frame();
  ASSERT_EQ(SmackToBufferRect(p.movie, 0), 1u);
  EXPECT_EQ(p.movie->lastRectX, 0u);
  EXPECT_EQ(p.movie->lastRectY, 0u);
  EXPECT_EQ(p.movie->lastRectW, 10u);
  EXPECT_EQ(p.movie->lastRectH, 16u);
  EXPECT_EQ(SmackToBufferRect(p.movie, 0), 0u);
}

TEST_F(MoviePlayer, ABoundBufferOffsetPlacesTheFrameAndItsRectangles) {
  ASSERT_EQ(WriteMovie("offset.qmv", MovingSquares(20, 10, 2)), "");
  Smack* movie = SmackOpen("offset.qmv", 0, -1);
  ASSERT_NE(movie, nullptr);
  std::vector<uint8_t> memory(30 * 20, 0xEE);
  SmackToBuffer(movie, 5, 4, 30, 20, memory.data(), 0);
  SmackDoFrame(movie);
  EXPECT_EQ(memory[0], 0xEE);
  EXPECT_EQ(memory[4 * 30 + 4], 0xEE);
  EXPECT_NE(memory[4 * 30 + 5], 0xEE);
  EXPECT_EQ(memory[4 * 30 + 25], 0xEE);
  ASSERT_EQ(SmackToBufferRect(movie, 0), 1u);
  EXPECT_EQ(movie->lastRectX, 5u);
  EXPECT_EQ(movie->lastRectY, 4u);
  // A destination too small for the movie is not bound: nothing is written.
  std::vector<uint8_t> small(19 * 10, 0xEE);
  SmackToBuffer(movie, 0, 0, 19, 10, small.data(), 0);
  SmackDoFrame(movie);
  EXPECT_EQ(small, std::vector<uint8_t>(19 * 10, 0xEE));
  SmackClose(movie);
}

TEST_F(MoviePlayer, FramesComeDueAtTheirIntervalOnTheClock) {
  moviemake::MovieOptions options;
  options.frameMicros = 40000;
  ASSERT_EQ(WriteMovie("timed.qmv", MovingSquares(8, 8, 10), options), "");
  Player p;
  ASSERT_TRUE(p.Open("timed.qmv"));
  EXPECT_EQ(SmackWait(p.movie), 0u);  // frame 0 at once
  SmackNextFrame(p.movie);
  EXPECT_EQ(SmackWait(p.movie), 1u);
  clock.Advance(39);
  EXPECT_EQ(SmackWait(p.movie), 1u);
  clock.Advance(1);
  EXPECT_EQ(SmackWait(p.movie), 0u);
  // Late by less than a frame: the next one keeps the beat (due at 80 ms, not 45 + 40).
  clock.Advance(5);
  SmackNextFrame(p.movie);
  clock.Advance(34);
  EXPECT_EQ(SmackWait(p.movie), 1u);
  clock.Advance(1);
  EXPECT_EQ(SmackWait(p.movie), 0u);
  // Far behind (a pause): the beat starts again from the frame just shown, with no rush.
  clock.Advance(1000);
  SmackNextFrame(p.movie);
  EXPECT_EQ(SmackWait(p.movie), 1u);
  clock.Advance(39);
  EXPECT_EQ(SmackWait(p.movie), 1u);
  clock.Advance(1);
  EXPECT_EQ(SmackWait(p.movie), 0u);
}

TEST_F(MoviePlayer, TheSoundTrackPlaysFromFrameZeroWhenAsked) {
  wavgen::WavFormat format;
  format.rate = 11025;
  moviemake::MovieOptions options;
  options.wav = wavgen::EncodeWav(format, std::vector<int16_t>(11025, 1000));
  ASSERT_EQ(WriteMovie("sound.qmv", MovingSquares(8, 8, 2), options), "");
  platform::sound::SetManualMixing(true);
  {
    Player silent;
    ASSERT_TRUE(silent.Open("sound.qmv", 0));
    silent.Frame();
    EXPECT_FALSE(platform::video::SoundTrackPlaying(silent.movie));
  }
  {
    Player p;
    ASSERT_TRUE(p.Open("sound.qmv", SMACKTRACKS));
    EXPECT_FALSE(platform::video::SoundTrackPlaying(p.movie));
    p.Frame();
    EXPECT_TRUE(platform::video::SoundTrackPlaying(p.movie));
    EXPECT_EQ(platform::sound::OutputRate(), 11025);  // the movie started the output
    std::vector<int16_t> out(2 * 100);
    ASSERT_EQ(platform::sound::MixFrames(out.data(), 100), 100);
    EXPECT_NE(out[50], 0);
  }
  // Closing the movie stopped the output it started.
  EXPECT_EQ(platform::sound::OutputRate(), 0);
  platform::sound::SetManualMixing(false);
}

TEST_F(MoviePlayer, BlitsPackThePaletteColoursForEachDepth) {
  ASSERT_EQ(WriteMovie("blit.qmv", MovingSquares(16, 12, 1)), "");
  Player p;
  ASSERT_TRUE(p.Open("blit.qmv"));
  p.Frame();
  const uint32_t square = p.Rgb(0, 0), back = p.Rgb(10, 10);
  ASSERT_EQ(square, 0x00FF09u);
  ASSERT_EQ(back, 0x000040u);
  struct Case {
    int bits;
    uint32_t r, g, b;
    uint32_t squareWant, backWant;
  } cases[] = {
      {32, 0xFF0000, 0xFF00, 0xFF, 0x00FF09, 0x000040},
      {24, 0xFF0000, 0xFF00, 0xFF, 0x00FF09, 0x000040},
      {16, 0xF800, 0x07E0, 0x1F, 0x07E1, 0x0008},
      {15, 0x7C00, 0x03E0, 0x1F, 0x03E1, 0x0008},
      {8, 0, 0, 0, p.buffer->memory[0], p.buffer->memory[10 * 16 + 10]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const int bytes = (c.bits + 7) / 8;
    std::vector<uint8_t> pixels(size_t(30) * 20 * bytes, 0xAB);
    SmackDC dc{pixels.data(), 30, 20, 30 * bytes, c.bits, c.r, c.g, c.b};
    // Placed at (20, 15): the part past the right and bottom edges is clipped.
    ASSERT_EQ(SmackBufferBlit(p.buffer, &dc, 20, 15, 0, 0, 16, 12), 0u);
    auto at = [&](int x, int y) {
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v |= uint32_t(pixels[(size_t(y) * 30 + x) * bytes + i]) << (8 * i);
      return v;
    };
    EXPECT_EQ(at(20, 15), c.squareWant);
    EXPECT_EQ(at(29, 19), c.backWant);
    EXPECT_EQ(at(19, 15), 0xABABABABu >> (32 - 8 * bytes)) << "left of the blit untouched";
  }
  SmackDC bad{nullptr, 10, 10, 10, 8, 0, 0, 0};
  EXPECT_NE(SmackBufferBlit(p.buffer, &bad, 0, 0, 0, 0, 4, 4), 0u);
  SmackDC odd{p.buffer->memory, 10, 10, 10, 12, 0, 0, 0};
  EXPECT_NE(SmackBufferBlit(p.buffer, &odd, 0, 0, 0, 0, 4, 4), 0u);
}

TEST_F(MoviePlayer, RemapGoesToTheNearestColourAndSkipsTheTransparentIndex) {
  ASSERT_EQ(WriteMovie("remap.qmv", MovingSquares(16, 12, 1)), "");
  Player p;
  ASSERT_TRUE(p.Open("remap.qmv"));
  // Index 0 of the movie is the background 0x000040, index 1 the square 0x00FF09.
  uint8_t target[3 * 4] = {0, 0, 0x40, 0, 0, 0x38, 0, 0xF0, 0, 200, 200, 200};
  SmackColorRemapWithTrans(p.movie, target, 4, SMACKPAL_RGB8, 0);
  SmackDoFrame(p.movie);
  EXPECT_EQ(p.buffer->memory[10 * 16 + 10], 1) << "nearest after the skipped transparent index 0";
  EXPECT_EQ(p.buffer->memory[0], 2);
}

TEST_F(MoviePlayer, UnusableFilesDoNotOpen) {
  EXPECT_EQ(SmackOpen("missing.qmv", 0, -1), nullptr);
  EXPECT_EQ(SmackOpen(nullptr, 0, -1), nullptr);
  ASSERT_EQ(WriteMovie("whole.qmv", MovingSquares(16, 12, 3)), "");
  FILE* f = std::fopen("whole.qmv", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  platform::video::MovieFile file;
  ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
  // Cut anywhere: never accepted.
  for (size_t n = 0; n < bytes.size(); n += 7) EXPECT_FALSE(file.Parse(bytes.data(), n)) << n;
  // Damaged fields, each with the reader's reason.
  struct Case {
    size_t at;
    uint8_t value;
    const char* why;
  } cases[] = {
      {0, 'X', "not a movie file"},
      {4, 2, "unknown version"},
      {8, 0, "frame size out of range"},
      {12, 0, "frame count out of range"},
      {12, 4, "frame record past the end"},
      {16, 0, "frame time out of range"},
      {6, 1, "sound track outside the file"},
      {32 + 4 + 1 + 768 + 2 + 8, 7, "unknown rectangle coding"},  // frame 0's first rectangle
      {32 + 4 + 1 + 768 + 2 + 4, 17, "rectangle outside the frame"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    damaged[c.at] = c.value;
    if (c.at == 16) damaged[17] = damaged[18] = damaged[19] = 0;
    const char* why = nullptr;
    EXPECT_FALSE(file.Parse(damaged.data(), damaged.size(), &why)) << c.why;
    EXPECT_STREQ(why, c.why);
  }
}

TEST(RunLength, DecodesLiteralsAndRunsToTheExactCount) {
  const uint8_t data[] = {0x01, 7, 8, 0x82, 5};  // 7 8, then 5 three times
  uint8_t out[5] = {};
  ASSERT_TRUE(platform::video::DecodeRle(data, sizeof data, out, 5));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{7, 8, 5, 5, 5}));
  EXPECT_FALSE(platform::video::DecodeRle(data, sizeof data, nullptr, 4)) << "too many";
  EXPECT_FALSE(platform::video::DecodeRle(data, sizeof data, nullptr, 6)) << "too few";
  EXPECT_FALSE(platform::video::DecodeRle(data, 4, nullptr, 5)) << "run without its value";
  EXPECT_FALSE(platform::video::DecodeRle(data, 2, nullptr, 2)) << "literals past the end";
}

}  // namespace
