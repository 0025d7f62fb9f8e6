/*
 * Checks the WAV reader in two ways: against images encoded by the project's WAV writer, and
 * against images put together byte by byte from the small chunk builders below. The writer's
 * images show that rate, layout and sample values survive a round trip. The hand-made ones reach
 * what the writer is not used for here, such as extra chunks, wrong fields and cut files. Images
 * are built in memory and handed to ReadWav as a pointer and a size, so no case needs a file on
 * disk.
 */
#include "platform/sound/wav_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/wavgen/wav_writer.h"

namespace {

using platform::sound::ReadWav;
using platform::sound::WavData;

// Little-endian bytes, lowest first. The braces build the string from a list of characters, so
// zero bytes are kept; a C string would end at the first one.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string Le16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The fields add up to the 16 bytes announced: 2 + 2 + 4 + 4 + 2 + 2. The block size is passed in
// rather than computed, so that a case can give one that does not fit the channels and bits.
std::string FmtChunk(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align) {
  return "fmt " + Le32(16) + Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * align) +
         Le16(align) + Le16(bits);
}
// The RIFF size counts the four letters of WAVE and the chunks, but not the 8 bytes before them.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks; }
std::string DataChunk(const std::string& bytes) { return "data" + Le32(bytes.size()) + bytes; }

TEST(WavReader, ReadsWhatTheWriterWroteInEveryLayout) {
  struct Case { int rate, bits, channels; };
  // The last two cases are a rate of 1 and a rate of 384000, both of which must be accepted.
  const Case cases[] = {{8000, 8, 1}, {11025, 8, 2}, {22050, 16, 1}, {44100, 16, 2}, {1, 16, 1}, {384000, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bits << " bits, " << c.channels << " ch");
    std::vector<int16_t> samples;
    // Starts at the lowest 16-bit value and climbs in steps of 1777. With two channels the index
    // passes 36 and the cast wraps: 37 gives 32981, stored as -32555.
    for (int i = 0; i < 37 * c.channels; ++i) samples.push_back(static_cast<int16_t>(i * 1777 - 32768));
    wavgen::WavFormat format{c.rate, c.bits, c.channels};
    const std::string image = wavgen::EncodeWav(format, samples);
    WavData wav;
    ASSERT_TRUE(ReadWav(image.data(), image.size(), &wav));
    EXPECT_EQ(wav.rate, c.rate);
    EXPECT_EQ(wav.bits, c.bits);
    EXPECT_EQ(wav.channels, c.channels);
    // An assertion, because the loop below indexes samples by this count and a larger one would
    // read past their end.
    ASSERT_EQ(wav.frameCount, 37u);
    for (uint32_t f = 0; f < wav.frameCount; ++f) {
      for (int ch = 0; ch < c.channels; ++ch) {
        // For 8 bits the low byte is lost: the second value, -30991 (0x86F1), is expected back as
        // 0x8600, which is -31232.
        const int16_t written = samples[f * c.channels + ch];
        // 8-bit files keep only the top byte.
        const int16_t expected = c.bits == 8 ? static_cast<int16_t>(written & 0xFF00) : written;
        ASSERT_EQ(wav.Value(f, ch), expected) << "frame " << f << " channel " << ch;
      }
    }
  }
}

TEST(WavReader, MonoAnswersForBothSidesAndLengthIsInMilliseconds) {
  const std::string image = wavgen::EncodeWav({1000, 16, 1}, {100, 200, 300});
  WavData wav;
  ASSERT_TRUE(ReadWav(image.data(), image.size(), &wav));
  EXPECT_EQ(wav.Value(2, 0), 300);
  EXPECT_EQ(wav.Value(2, 1), 300);
  // At 1000 Hz each frame lasts one millisecond.
  EXPECT_EQ(wav.LengthMs(), 3u);
}

TEST(WavReader, SkipsOtherChunksIncludingOddPaddedOnes) {
  // The chunk's size says 3 and leaves out the pad byte that follows odd data. A reader that
  // skipped only 3 bytes would look for the next chunk one byte early and miss the data.
  const std::string image =
      Riff(FmtChunk(1, 1, 8000, 16, 2) + "LIST" + Le32(3) + "abc" + std::string(1, '\0') + DataChunk(Le16(1234)));
  WavData wav;
  ASSERT_TRUE(ReadWav(image.data(), image.size(), &wav));
  EXPECT_EQ(wav.frameCount, 1u);
  EXPECT_EQ(wav.Value(0, 0), 1234);
}

TEST(WavReader, RefusesTruncatedAndUnsupportedFiles) {
  // Four stereo frames, 60 bytes in all. The cut and renamed cases are made from this image, and
  // the last check reads it whole, which shows that the edits cause the refusals.
  const std::string good = Riff(FmtChunk(1, 2, 22050, 16, 4) + DataChunk(std::string(16, '\x01')));
  const struct {
    const char* what;
    std::string image;
  } cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 12)},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
      {"data cut short", good.substr(0, good.size() - 1)},
      {"fmt cut short", good.substr(0, 12 + 8 + 10)},
      {"no data chunk", Riff(FmtChunk(1, 1, 8000, 16, 2))},
      {"data before fmt", Riff(DataChunk("ab") + FmtChunk(1, 1, 8000, 16, 2))},
      {"float samples", Riff(FmtChunk(3, 1, 8000, 32, 4) + DataChunk("abcd"))},
      {"compressed", Riff(FmtChunk(2, 1, 8000, 4, 1) + DataChunk("ab"))},
      {"24 bits", Riff(FmtChunk(1, 1, 8000, 24, 3) + DataChunk("abc"))},
      {"three channels", Riff(FmtChunk(1, 3, 8000, 16, 6) + DataChunk("abcdef"))},
      {"no channels", Riff(FmtChunk(1, 0, 8000, 16, 0) + DataChunk("ab"))},
      {"rate 0", Riff(FmtChunk(1, 1, 0, 16, 2) + DataChunk("ab"))},
      {"rate too high", Riff(FmtChunk(1, 1, 1000000, 16, 2) + DataChunk("ab"))},
      {"block size wrong", Riff(FmtChunk(1, 2, 8000, 16, 2) + DataChunk("abcd"))},
      {"fmt too small", Riff("fmt " + Le32(14) + std::string(14, '\0') + DataChunk("ab"))},
      {"chunk longer than the file", Riff(FmtChunk(1, 1, 8000, 16, 2) + "data" + Le32(0xFFFFFFFF) + "ab")},
  };
  // In the last case the announced length is 0xFFFFFFFF: added to an offset in 32 bits it would
  // wrap round to a small number, so it has to be held against the bytes that are left.
  for (const auto& c : cases) {
    WavData wav;
    EXPECT_FALSE(ReadWav(c.image.data(), c.image.size(), &wav)) << c.what;
  }
  WavData wav;
  EXPECT_FALSE(ReadWav(nullptr, 100, &wav));
  EXPECT_TRUE(ReadWav(good.data(), good.size(), &wav));
}

}  // namespace
