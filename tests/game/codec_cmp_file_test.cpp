// Compressed data files: the ".CMP" header, the loader's choice between the two variants,
// the codec driver's selection and the writer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "codec_test_inputs.h"
#include "inc/codec/cmp_file.h"
#include "inc/codec/compressed_block.h"
#include "test_support.h"

namespace {

using codectest::Bytes;

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The cast to unsigned gives negative values their two's complement bytes: -5 becomes FB FF FF FF.
Bytes Le32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// A ".CMP" image of data coded with codec.
Bytes CmpImage(const Bytes& data, int codec) {
  // The buffer is larger than the data, since a codec may expand what it cannot pack. A failure is
  // recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
  Bytes coded(data.size() * 2 + 64);
  CompressedBlock block;
  int size = block.Compress(data.data(), coded.data(), data.size(), coded.size(), codec, false);
  EXPECT_GT(size, 0);
  coded.resize(static_cast<size_t>(size));
  // The header is three 32-bit fields: magic at offset 0, codec at 4, original size at 8. The
  // coded bytes start at 12. Tests below damage images by these offsets.
  return codectest::Concat({Le32(kCmpMagic), Le32(codec), Le32(static_cast<int32_t>(data.size())), coded});
}

// Each test gets a new fixture and so its own temporary directory; a .CMP left by one test cannot
// be picked up by another. Write and Load take relative names.
class CmpFileTest : public testing::Test {
 protected:
  // Files written here are read back by name.
  testsupport::TempDir dir_{true};

  void Write(const std::string& name, const Bytes& bytes) { testsupport::WriteFile(name, AsString(bytes)); }

  // The loaded bytes, or "<null>".
  std::string Load(const std::string& name, bool compressedFirst) {
    codectest::LogCurrentDirForArchive();
    int size = -1;
    uint8_t* data = CmpLoadFile(name.c_str(), size, compressedFirst);
    if (!data) return "<null>";
    std::string out(reinterpret_cast<char*>(data), static_cast<size_t>(size));
    // The loader hands over a malloc-style buffer that the caller releases with free, so the bytes
    // are copied into the string first.
    std::free(data);
    return out;
  }
};

// The length decides, not the position of a dot: a name needs more than four characters, otherwise
// the result is empty. "A.TXT" has five and keeps its "A"; "ABCD" would keep nothing. An empty
// result tells the loader that there is no compressed name to try.
TEST(CmpName, ReplacesTheLastFourCharacters) {
  EXPECT_EQ(CmpName("MAP01.TXT"), "MAP01.CMP");
  EXPECT_EQ(CmpName("fonts\\hud.fon"), "fonts\\hud.CMP");
  EXPECT_EQ(CmpName("A.TXT"), "A.CMP");
  EXPECT_EQ(CmpName("ABCD"), "");
  EXPECT_EQ(CmpName(""), "");
}

TEST(CmpCheckHeader, AcceptsOnlyKnownCodecsAndPositiveSizes) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t original;
  };
  // The first case sits right on the limit for its codec: two stored bytes at 8 decoded bytes each
  // allow 16. The last case is one byte short of the 12-byte header.
  const Case cases[] = {
      {"valid", codectest::Concat({Le32(102), Le32(3), Le32(16), {1, 2}}), 16},
      {"arith", codectest::Concat({Le32(102), Le32(5), Le32(1), {0}}), 1},
      {"magic", codectest::Concat({Le32(101), Le32(3), Le32(77)}), 0},
      {"codec 1", codectest::Concat({Le32(102), Le32(1), Le32(77)}), 0},
      {"codec 6", codectest::Concat({Le32(102), Le32(6), Le32(77)}), 0},
      {"stored", codectest::Concat({Le32(102), Le32(0), Le32(77)}), 0},
      {"size 0", codectest::Concat({Le32(102), Le32(2), Le32(0)}), 0},
      {"negative size", codectest::Concat({Le32(102), Le32(2), Le32(-5)}), 0},
      {"11 bytes", codectest::Concat({Le32(102), Le32(2), {77, 0, 0}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no header can validly hold, so a codec that was not filled in shows up.
    int32_t codec = -1;
    EXPECT_EQ(CmpCheckHeader(c.image.data(), c.image.size(), &codec), c.original);
    if (c.original > 0) {
      // Byte 4 is the low byte of the codec field, which is enough for codes this small.
      EXPECT_EQ(codec, static_cast<int32_t>(c.image[4]));
    }
  }
}

// A claimed original size beyond what the codec can decode from the stored bytes, or beyond
// the ceiling, makes the header invalid: the loader would allocate the claim before decoding.
TEST(CmpCheckHeader, RefusesSizesTheCodecCannotProduce) {
  struct Case {
    int32_t codec;
    size_t stored;
    int64_t perStoredByte;  // the most the codec decodes from a stored byte
  } cases[] = {{kCodecDcl, 10, 190}, {kCodecHuff, 10, 8}, {kCodecRle, 10, 64}, {kCodecArith, 10, 1440},
               {kCodecHuff, 0, 8}, {kCodecArith, 0, 1440}};
  // With 10 stored bytes, adaptive Huffman may claim 80, and 81 is refused. With nothing stored
  // the limit is 0, so even a claim of one byte is refused, and the claim of 0 gives 0 as any
  // empty size does.
  for (const Case& c : cases) {
    SCOPED_TRACE("codec " + std::to_string(c.codec) + ", " + std::to_string(c.stored) + " stored bytes");
    const Bytes data(c.stored, 0x55);
    const int64_t most = static_cast<int64_t>(c.stored) * c.perStoredByte;
    const Bytes possible = codectest::Concat({Le32(102), Le32(c.codec), Le32(static_cast<int32_t>(most)), data});
    const Bytes beyond = codectest::Concat({Le32(102), Le32(c.codec), Le32(static_cast<int32_t>(most + 1)), data});
    const Bytes huge = codectest::Concat({Le32(102), Le32(c.codec), Le32(INT32_MAX), data});
    EXPECT_EQ(CmpCheckHeader(possible.data(), possible.size()), most);
    EXPECT_EQ(CmpCheckHeader(beyond.data(), beyond.size()), 0);
    EXPECT_EQ(CmpCheckHeader(huge.data(), huge.size()), 0);
  }
  // The ceiling holds whatever the stored size.
  const Bytes stored(kCmpLargestOriginal / 1000, 0x55);
  // The stored size is chosen so that only the ceiling can decide: 67108 bytes x 1440 would allow
  // 96635520, well above 67108864. The ceiling itself is accepted and one more is not.
  for (int32_t claim : {kCmpLargestOriginal, kCmpLargestOriginal + 1}) {
    const Bytes image = codectest::Concat({Le32(102), Le32(kCodecArith), Le32(claim), stored});
    EXPECT_EQ(CmpCheckHeader(image.data(), image.size()), claim == kCmpLargestOriginal ? claim : 0);
  }
}

// The limits never refuse what a codec really produces: a long run of one byte is each
// codec's best case.
TEST_F(CmpFileTest, BestCaseOfEachCodecLoads) {
  // A run of 1048576 bytes is long enough for the fixed costs of header, table and end code to
  // hardly count, which brings each codec close to its best ratio.
  const Bytes data(1 << 20, 'z');
  for (int codec : {kCodecDcl, kCodecHuff, kCodecRle, kCodecArith}) {
    SCOPED_TRACE("codec " + std::to_string(codec));
    const Bytes image = CmpImage(data, codec);
    EXPECT_EQ(CmpCheckHeader(image.data(), image.size()), static_cast<int32_t>(data.size()));
    Write("RUN.CMP", image);
    // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of text.
    EXPECT_TRUE(Load("RUN.DAT", true) == AsString(data));
  }
}

// A small file that claims gigabytes is a damaged variant: the plain file is read, and no
// buffer of the claimed size is made.
TEST_F(CmpFileTest, HugeClaimFallsBackToThePlainFile) {
  Write("BIG.TXT", codectest::FromString("plain"));
  // Three stored bytes at 8 each allow a claim of 24. The header is therefore invalid as a whole,
  // and the loader treats the file as if it were no variant, instead of failing as it does for
  // damaged coded data.
  Write("BIG.CMP", codectest::Concat({Le32(102), Le32(kCodecHuff), Le32(INT32_MAX), {0xB0, 0xC0, 0x00}}));
  EXPECT_EQ(Load("BIG.TXT", true), "plain");
}

TEST_F(CmpFileTest, ImagesBuiltByteByByteLoad) {
  // Header fields little-endian (magic 102, codec, original size), then each codec's own
  // coding of a tiny input.
  struct Case {
    const char* name;
    Bytes image;
    std::string data;
  };
  // In the run-length images a control byte with the top bit set means a run, and the low seven
  // bits hold its length less one. 0x81 is a run of 2 and 0x00 a single literal. The last case has
  // 0xFF twice and 0xAB once: 128 + 128 + 44 = 300, and its size field 2C 01 is 0x012C = 300.
  const Case cases[] = {
      {"implode: literal a, end code",
       {0x66, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x04, 0xC2, 0x02, 0xFE, 0x01}, "a"},
      {"adaptive Huffman: escape, a, end", {0x66, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0xB0, 0xC0}, "a"},
      {"run-length: run of two a, literal b",
       {0x66, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 0x81, 'a', 0x00, 'b'}, "aab"},
      {"arithmetic: count table v v 10, then the code",
       {0x66, 0, 0, 0, 5, 0, 0, 0, 10, 0, 0, 0, 'v', 'v', 10, 0, 0x5C, 0x00, 0x00}, "vvvvvvvvvv"},
      {"run-length, 300 bytes: size in two bytes",
       {0x66, 0, 0, 0, 4, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xFF, 'z', 0xFF, 'z', 0xAB, 'z'}, std::string(300, 'z')},
  };
  // Holds other bytes than every case, so a silent fallback to the plain file cannot pass.
  Write("TINY.DAT", codectest::FromString("plain"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("TINY.CMP", c.image);
    EXPECT_EQ(Load("TINY.DAT", true), c.data);
  }
}

TEST_F(CmpFileTest, WrittenImageHoldsTheHeaderFieldsLittleEndian) {
  const Bytes data(129, 'v');
  Bytes out(200);
  CompressedBlock block;
  // A run holds at most 128 bytes, so 129 bytes need two: FF 'v' for 128 and 80 'v' for the one
  // left, four bytes in all.
  ASSERT_EQ(block.Compress(data.data(), out.data(), data.size(), out.size(), kCodecRle, false), 4);
  // WriteFile takes only a name: it writes the result the last Compress left in the block, with
  // that call's codec and original size in the header.
  ASSERT_TRUE(block.WriteFile("RUN.CMP"));
  EXPECT_EQ(codectest::FromString(testsupport::ReadFile("RUN.CMP")),
            (Bytes{0x66, 0, 0, 0, 4, 0, 0, 0, 0x81, 0, 0, 0, 0xFF, 'v', 0x80, 'v'}));
}

TEST_F(CmpFileTest, CompressedVariantIsPreferredOnlyWhenAsked) {
  // The two files hold different data, so the loaded bytes tell which one was opened. With the
  // flag off, even a valid .CMP is passed over.
  const Bytes packed = codectest::Text(3000, 4);
  Write("MAP01.TXT", codectest::FromString("plain text"));
  Write("MAP01.CMP", CmpImage(packed, kCodecHuff));
  EXPECT_EQ(Load("MAP01.TXT", true), AsString(packed));
  EXPECT_EQ(Load("MAP01.TXT", false), "plain text");
}

TEST_F(CmpFileTest, EveryCodecLoads) {
  // Text and runs are joined so that each codec meets both kinds of data in one image.
  const Bytes data = codectest::Concat({codectest::Text(2000), codectest::Runs(2000)});
  Write("DATA.TXT", codectest::FromString("plain"));
  for (int codec : {kCodecDcl, kCodecHuff, kCodecRle, kCodecArith}) {
    SCOPED_TRACE(codec);
    Write("DATA.CMP", CmpImage(data, codec));
    EXPECT_EQ(Load("DATA.TXT", true), AsString(data));
  }
}

TEST_F(CmpFileTest, UnusableVariantFallsBackToThePlainFile) {
  const Bytes data = codectest::Text(500);
  Bytes codec1 = CmpImage(data, kCodecRle);
  // Changing the low byte of the codec or magic field spoils only the header; the coded data
  // behind it stays intact. The other two variants are too short to hold a header at all.
  codec1[4] = 1;
  Bytes codec6 = CmpImage(data, kCodecRle);
  codec6[4] = 6;
  Bytes badMagic = CmpImage(data, kCodecRle);
  badMagic[0] = 0;
  const Bytes variants[] = {codec1, codec6, badMagic, {1, 2, 3}, {}};
  Write("LEVEL.DAT", codectest::FromString("plain"));
  for (const Bytes& v : variants) {
    Write("LEVEL.CMP", v);
    EXPECT_EQ(Load("LEVEL.DAT", true), "plain");
  }
  // Without any variant the result is the same as with an unusable one.
  std::filesystem::remove("LEVEL.CMP");
  EXPECT_EQ(Load("LEVEL.DAT", true), "plain");
}

// Once the header is accepted the loader is committed to the variant: when decoding fails or gives
// another length than the header claims, it returns null and does not turn to the plain file. This
// is the difference from an unusable header, which falls back.
TEST_F(CmpFileTest, DamagedVariantLoadsNothing) {
  const Bytes data = codectest::Text(4000, 8);
  Write("MAP02.TXT", codectest::FromString("plain"));
  struct Case {
    const char* name;
    Bytes image;
  };
  std::vector<Case> cases;
  for (int codec : {kCodecDcl, kCodecHuff, kCodecRle, kCodecArith}) {
    Bytes good = CmpImage(data, codec);
    Bytes cut(good.begin(), good.end() - 3);
    cases.push_back({"cut short", cut});
    Bytes wrongSize = good;
    // The size 4000 is 0x0FA0, so its low byte can go from A0 to A1 or 9F without a carry or
    // borrow into the next byte.
    wrongSize[8] = static_cast<uint8_t>(wrongSize[8] + 1);
    cases.push_back({"original size one more", wrongSize});
    Bytes smaller = good;
    smaller[8] = static_cast<uint8_t>(smaller[8] - 1);
    cases.push_back({"original size one less", smaller});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("MAP02.CMP", c.image);
    // "plain" here would mean that the damage was hidden by a fallback.
    EXPECT_EQ(Load("MAP02.TXT", true), "<null>");
  }
}

TEST_F(CmpFileTest, ShortNamesAreNeverTriedCompressed) {
  Write("ABCD", codectest::FromString("plain"));
  // This is the name that cutting four characters from "ABCD" and adding the extension would give.
  // The file is a valid image, so it would be loaded if the loader built that name.
  Write(".CMP", CmpImage(codectest::Text(100), kCodecRle));
  EXPECT_EQ(Load("ABCD", true), "plain");
}

TEST_F(CmpFileTest, MissingOrEmptyFilesLoadNothing) {
  // An empty file exists for FileExists, yet loading it gives null, the same as a missing file.
  // Callers cannot tell the two apart from the load result.
  Write("EMPTY.TXT", {});
  EXPECT_EQ(Load("EMPTY.TXT", true), "<null>");
  EXPECT_EQ(Load("NONE.TXT", true), "<null>");
  codectest::LogCurrentDirForArchive();
  EXPECT_FALSE(FileExists("NONE.TXT"));
  EXPECT_TRUE(FileExists("EMPTY.TXT"));
}

TEST_F(CmpFileTest, NamesMatchWithoutRegardToCase) {
  const Bytes packed = codectest::Text(800);
  // Both files have lower-case names while the request is in capitals; the compressed variant must
  // be found the same way as the plain file.
  Write("game.txt", codectest::FromString("plain"));
  Write("game.cmp", CmpImage(packed, kCodecArith));
  EXPECT_EQ(Load("GAME.TXT", true), AsString(packed));
}

TEST_F(CmpFileTest, SaveWritesTheBestCodecAndLoadsBack) {
  const Bytes data = codectest::Text(6000, 2);
  Write("BRIEF.TXT", data);
  // Verbose saving reports each codec tried and then the file written, so the output is captured
  // to check these lines.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CmpSaveFile("BRIEF.TXT", true));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("CODEC LZW   :"), std::string::npos);
  EXPECT_NE(printed.find("CODEC ARITH :"), std::string::npos);

  Bytes image = codectest::FromString(testsupport::ReadFile("BRIEF.CMP"));
  ASSERT_GE(image.size(), kCmpHeaderSize);
  // The printed size counts the coded bytes only; the 12 header bytes are taken off the file size
  // before comparing.
  EXPECT_NE(printed.find("Wrote compressed file BRIEF.CMP out as " + std::to_string(image.size() - kCmpHeaderSize) +
                         " bytes.\n"),
            std::string::npos);
  int32_t codec = 0;
  EXPECT_EQ(CmpCheckHeader(image.data(), image.size(), &codec), 6000);
  EXPECT_NE(codec, kCodecRle);
  // Overwrites the source, so the original text can come back only from BRIEF.CMP.
  Write("BRIEF.TXT", codectest::FromString("plain"));
  EXPECT_EQ(Load("BRIEF.TXT", true), AsString(data));
  // The writer works on a temporary name and renames it at the end; after success no temporary
  // file may remain.
  EXPECT_FALSE(std::filesystem::exists("BRIEF.CMP.tmp"));
}

TEST_F(CmpFileTest, SaveReportsWhatItCouldNotDo) {
  // Random bytes do not shrink with any codec, so no file is written and the save returns false.
  // Without the verbose flag this is silent, which is why the captured output holds only the line
  // about the missing file.
  Write("NOISE.BIN", codectest::Random(300));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmpSaveFile("NOISE.BIN", false));
  EXPECT_FALSE(CmpSaveFile("MISSING.TXT", true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to load file 'MISSING.TXT'\n");
  EXPECT_FALSE(std::filesystem::exists("NOISE.CMP"));

  // The target is a directory: the rename fails and leaves no temporary file behind.
  Write("LOCKED.TXT", codectest::Text(2000));
  std::filesystem::create_directory("LOCKED.CMP");
  // The entry inside keeps the directory from being removed by a plain remove to make way for the
  // new file.
  std::filesystem::create_directory("LOCKED.CMP/keep");
  EXPECT_FALSE(CmpSaveFile("LOCKED.TXT", false));
  EXPECT_TRUE(std::filesystem::is_directory("LOCKED.CMP"));
  EXPECT_FALSE(std::filesystem::exists("LOCKED.CMP.tmp"));
}

// The loader refuses a compressed file that claims more than its limit, so the writer refuses
// to make one: the data would be lost once the plain file is gone.
TEST_F(CmpFileTest, SaveRefusesAFileLargerThanTheLoaderTakes) {
  Write("HUGE.DAT", codectest::FromString("x"));
  // Extending the file gives the size without writing 64 MiB from the test. One byte above the
  // ceiling is the smallest size to be refused.
  std::filesystem::resize_file("HUGE.DAT", static_cast<uintmax_t>(kCmpLargestOriginal) + 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CmpSaveFile("HUGE.DAT", false));
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("'HUGE.DAT' holds 67108865 bytes; a compressed file holds at most 67108864"),
            std::string::npos)
      << message;
  EXPECT_FALSE(std::filesystem::exists("HUGE.CMP"));
}

TEST_F(CmpFileTest, DirectoryIsNotLoadedAsAWholeFile) {
  // A directory opens as a stream but reports no usable size.
  std::filesystem::create_directory("FOLDER.TXT");
  WholeFile file;
  EXPECT_FALSE(file.Load("FOLDER.TXT"));
  // A failed load leaves the object empty, with a null pointer and size 0.
  EXPECT_EQ(file.data(), nullptr);
  EXPECT_EQ(file.size(), 0u);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmpSaveFile("FOLDER.TXT", true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to load file 'FOLDER.TXT'\n");
}

TEST(CompressedBlock, AutomaticChoiceKeepsTheSmallestEarliestResult) {
  const Bytes inputs[] = {codectest::Text(3000), codectest::Runs(3000), Bytes(3000, 0), codectest::Binary(3000),
                          codectest::Random(3000)};
  for (const Bytes& data : inputs) {
    // The output is only as large as the input, so a codec that expands the data does not fit and
    // drops out.
    Bytes out(data.size());
    int bestSize = 0;
    int bestCodec = kCodecStored;
    for (int codec : {kCodecDcl, kCodecHuff, kCodecRle, kCodecArith}) {
      CompressedBlock one;
      int size = one.Compress(data.data(), out.data(), data.size(), out.size(), codec, false);
      // The test finds the expected winner itself. A codec counts only if it beats the plain size,
      // and the strict comparison keeps the earlier codec on a tie, so the order of this list must
      // match the order in which the automatic choice tries them.
      if (size > 0 && size < static_cast<int>(data.size()) && (bestSize == 0 || size < bestSize)) {
        bestSize = size;
        bestCodec = codec;
      }
    }
    CompressedBlock block;
    int size = block.Compress(data.data(), out.data(), data.size(), out.size(), kCodecAuto, false);
    // When no codec wins, the return value is the plain size and the block holds no data; a caller
    // must look at this before using the output as coded bytes.
    if (bestSize == 0) {
      EXPECT_EQ(size, static_cast<int>(data.size()));
      EXPECT_EQ(block.data, nullptr);
      continue;
    }
    EXPECT_EQ(size, bestSize);
    EXPECT_EQ(block.codec, bestCodec);
    EXPECT_EQ(block.compressedSize, bestSize);
    EXPECT_EQ(block.originalSize, static_cast<int32_t>(data.size()));
    Bytes back(data.size());
    // Decoding with the codec recorded in the block shows that the output buffer holds the
    // winner's bytes and not those of a codec tried later.
    EXPECT_EQ(CompressedBlock::Decompress(block.codec, out.data(), back.data(), static_cast<size_t>(size), back.size()),
              static_cast<int>(data.size()));
    EXPECT_EQ(back, data);
  }
}

TEST(CompressedBlock, VerboseLinesAndStoredCopies) {
  const Bytes data(129, 'v');
  Bytes out(200);
  CompressedBlock block;
  testing::internal::CaptureStdout();
  // Four calls on one block: a run that packs to 4 bytes, a capacity of 2 that is too small and
  // gives 0, a stored copy of 129 bytes into 100 that gives -1, and one that fits. Only the first
  // three are verbose, so the copy line comes from the call that then fails. 4 of 129 bytes is
  // about 3%, printed as 97% saved.
  EXPECT_EQ(block.Compress(data.data(), out.data(), data.size(), out.size(), kCodecRle, true), 4);
  EXPECT_EQ(block.Compress(data.data(), out.data(), data.size(), 2, kCodecHuff, true), 0);
  EXPECT_EQ(block.Compress(data.data(), out.data(), data.size(), 100, kCodecStored, true), -1);
  EXPECT_EQ(block.Compress(data.data(), out.data(), data.size(), out.size(), kCodecStored, false), 129);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "CODEC RLE   :FROM:  129 TO:    4 Savings  97%\n"
            "CODEC HUFF  :Unable to compress using this codec.\n"
            "No compression, just copying source to dest.\n");
  // The fields describe the last call, which succeeded, and not the failures before it.
  EXPECT_EQ(block.codec, kCodecStored);
  EXPECT_EQ(block.compressedSize, 129);
}

TEST(CompressedBlock, UnknownCodecsDoNothing) {
  const Bytes data = codectest::Text(100);
  Bytes out(200);
  CompressedBlock block;
  // The two directions report an unknown codec differently: Compress gives 0 and Decompress -1.
  // Stored data is also refused by Decompress, although Compress accepts that codec.
  EXPECT_EQ(block.Compress(data.data(), out.data(), data.size(), out.size(), 6, false), 0);
  EXPECT_EQ(CompressedBlock::Decompress(6, data.data(), out.data(), data.size(), out.size()), -1);
  EXPECT_EQ(CompressedBlock::Decompress(kCodecStored, data.data(), out.data(), data.size(), out.size()), -1);
}

TEST(CompressedBlock, WritesNothingWithoutData) {
  testsupport::TempDir dir(true);
  // No Compress has run, so there is nothing to write, and the call must fail without creating an
  // empty file.
  CompressedBlock block;
  EXPECT_FALSE(block.WriteFile("EMPTY.CMP"));
  EXPECT_FALSE(std::filesystem::exists("EMPTY.CMP"));
}

}  // namespace
