// Loading compiled scripts: every header rule, truncation at every offset, what a failed load
// keeps, and the state a successful load sets up.
#include <gtest/gtest.h>

#include "qpkapilib/qpkapi.h"
#include "script_fake_host.h"
#include "test_support.h"

namespace {

// A compiled script written field by field, so each field can be bent by a test.
struct VkxFile {
  uint32_t magic = 0x564B3258;
  uint32_t version = 288;
  uint32_t stackWords = 16;
  uint32_t memoryWords = 32;
  // Written as given and not taken from image, so a test can make the two disagree.
  uint32_t initialWords = 4;  // when image is shorter, the file is cut there
  std::string name = "Mission";
  std::string description = "Take the hill";
  std::string third = "notes";
  uint32_t values[3] = {7, 8, 9};
  // Word indices into memory, each of which must lie below memoryWords; the defaults are the last
  // four of 32. The second is the tick slot's index.
  uint32_t slots[4] = {28, 29, 30, 31};
  std::vector<uint32_t> image = {0x0B0B, 5, 6, 0x01};  // push 5, push 6, end

  // Five words fill the first 20 bytes, so the name's length word is at byte 20 and its text
  // begins at 24. The texts have a length but no terminator. The default file is 101 bytes long.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
      // Low byte first: version 288, which is 0x120, becomes 20 01 00 00.
      for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto text = [&](const std::string& s, uint32_t length) {
      u32(length);
      b.insert(b.end(), s.begin(), s.end());
    };
    u32(magic);
    u32(version);
    u32(stackWords);
    u32(memoryWords);
    u32(initialWords);
    text(name, uint32_t(name.size()));
    text(description, uint32_t(description.size()));
    text(third, uint32_t(third.size()));
    for (uint32_t v : values) u32(v);
    for (uint32_t s : slots) u32(s);
    for (uint32_t w : image) u32(w);
    return b;
  }
};

// The fixed name matters because the expected error texts begin with it.
bool LoadBytes(RecordingScript& s, const std::vector<uint8_t>& bytes) {
  return s.ScriptLoadImage("test.vkx", bytes.data(), bytes.size());
}

TEST(ScriptLoad, GoodFileSetsUpTheMachine) {
  RecordingScript s;
  VkxFile f;
  ASSERT_TRUE(LoadBytes(s, f.Bytes()));
  EXPECT_FALSE(s.IsStopped());
  EXPECT_EQ(s.Name(), "Mission");
  EXPECT_EQ(s.Description(), "Take the hill");
  EXPECT_EQ(s.HeaderValue(0), 7);
  EXPECT_EQ(s.HeaderValue(2), 9);
  EXPECT_EQ(s.StackWords(), 16u);
  EXPECT_EQ(s.MemoryWords(), 32u);
  EXPECT_EQ(s.Memory(0), 0x0B0B);
  EXPECT_EQ(s.Memory(1), 5);
  EXPECT_EQ(s.Memory(4), 0);  // zero-filled past the image
  EXPECT_EQ(s.ReservedIndex(VKLScript::TickSlot), 29);
  EXPECT_EQ(s.GetSlot(VKLScript::LastObjectSlot), -1);
  // Group ids count down from -2: index 0 is -2 and index 1 is -3.
  EXPECT_EQ(s.GetSlot(VKLScript::PodGroupSlot), -2);
  EXPECT_EQ(s.GetSlot(VKLScript::TankGroupSlot), -3);
  EXPECT_EQ(s.GroupCount(), 2u);
  // Loading does not run the program, so neither 5 nor 6 has been pushed yet.
  EXPECT_TRUE(s.StackContents().empty());
  EXPECT_EQ(s.GetPrimaryResult(), -1);
}

struct HeaderCase {
  const char* name;
  // Changes the default file before it is written out; lambdas without captures convert to this
  // pointer type.
  void (*bend)(VkxFile&);
  bool loads;
};

// Limits are tried on both sides: four initial words fit a memory of four but not one of three,
// and slot index 32 is the first outside 32 words.
const HeaderCase kHeaderCases[] = {
    {"wrong_magic", [](VkxFile& f) { f.magic = 0x564B3259; }, false},
    {"wrong_version", [](VkxFile& f) { f.version = 287; }, false},
    {"initial_equals_memory",
     [](VkxFile& f) {
       // The slots move down with the memory, or their own range check would fail the file. All
       // four may share one word.
       f.memoryWords = 4;
       f.slots[0] = f.slots[1] = f.slots[2] = f.slots[3] = 3;
     },
     true},
    {"initial_one_more_than_memory",
     [](VkxFile& f) {
       // Index 2 is valid in three words, so the initial word count is the only rule broken.
       f.memoryWords = 3;
       f.slots[0] = f.slots[1] = f.slots[2] = f.slots[3] = 2;
     },
     false},
    {"empty_strings", [](VkxFile& f) { f.name = f.description = f.third = ""; }, true},
    {"slot_outside_memory", [](VkxFile& f) { f.slots[3] = 32; }, false},
    {"memory_too_large_to_hold", [](VkxFile& f) { f.memoryWords = 0xFFFFFFFF; }, false},
    {"stack_too_large_to_hold", [](VkxFile& f) { f.stackWords = 0x80000000; }, false},
    {"zero_stack", [](VkxFile& f) { f.stackWords = 0; }, true},
    {"image_shorter_than_initial_words", [](VkxFile& f) { f.initialWords = 5; }, false},
};

class HeaderRules : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRules, LoadsOrIsInvalid) {
  RecordingScript s;
  VkxFile f;
  GetParam().bend(f);
  EXPECT_EQ(LoadBytes(s, f.Bytes()), GetParam().loads);
  if (GetParam().loads) {
    EXPECT_FALSE(s.IsStopped());
  } else {
    EXPECT_STREQ(s.GetError(), "test.vkx: Invalid File");
  }
}

INSTANTIATE_TEST_SUITE_P(Header, HeaderRules, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScriptLoad, StringLengthBeyondTheFileIsInvalid) {
  RecordingScript s;
  VkxFile f;
  std::vector<uint8_t> b = f.Bytes();
  // The low byte turns the length from 7 into 255, more than the whole file holds.
  b[20] = 0xFF;  // the name's length word
  EXPECT_FALSE(LoadBytes(s, b));
  EXPECT_STREQ(s.GetError(), "test.vkx: Invalid File");
}

TEST(ScriptLoad, StringFillingTheRestOfTheFileLeavesTheHeaderShort) {
  RecordingScript s;
  VkxFile f;
  std::vector<uint8_t> b = f.Bytes();
  // For the default file this is 101 - 24 = 77. The name then fits exactly, and it is the next
  // header field that finds no bytes left.
  const uint32_t rest = uint32_t(b.size() - 24);  // everything after the name's length word
  for (int i = 0; i < 4; ++i) b[20 + size_t(i)] = uint8_t(rest >> (8 * i));
  EXPECT_FALSE(LoadBytes(s, b));
  EXPECT_STREQ(s.GetError(), "test.vkx: Invalid File");
}

// The loop stops short of the full size, because the uncut file loads. At n = 0 the loader gets an
// empty buffer, whose data pointer may be null.
TEST(ScriptLoad, TruncatedAtEveryOffsetFailsCleanly) {
  VkxFile f;
  const std::vector<uint8_t> whole = f.Bytes();
  for (size_t n = 0; n < whole.size(); ++n) {
    RecordingScript s;
    // An exact-size copy, so a read past the cut would be caught by the address sanitizer.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
    EXPECT_FALSE(s.ScriptLoadImage("test.vkx", cut.data(), cut.size())) << n;
    EXPECT_STREQ(s.GetError(), "test.vkx: Invalid File") << n;
    // Running after a failed load must not reach the host.
    s.ScriptRun(0);
    EXPECT_TRUE(s.calls.empty());
  }
}

// Memory is replaced only once the header has been accepted. The rejected file asks for 64 words,
// so a replacement made too early would show in MemoryWords. The script is stopped all the same.
TEST(ScriptLoad, FailedHeaderKeepsThePreviousMemoryAndStack) {
  RecordingScript s;
  VkxFile good;
  ASSERT_TRUE(LoadBytes(s, good.Bytes()));
  VkxFile bad;
  bad.memoryWords = 64;
  bad.version = 1;
  EXPECT_FALSE(LoadBytes(s, bad.Bytes()));
  EXPECT_TRUE(s.IsStopped());
  EXPECT_EQ(s.MemoryWords(), 32u);
  EXPECT_EQ(s.Memory(0), 0x0B0B);
  EXPECT_EQ(s.Name(), "Mission");
}

// Here the header is valid and the failure comes later, while the image is read. The new memory of
// 40 words is already in place, with the two words that were present copied in and the rest zero.
TEST(ScriptLoad, ShortImageKeepsTheNewPartlyFilledMemory) {
  RecordingScript s;
  VkxFile f;
  f.memoryWords = 40;
  f.initialWords = 5;
  f.image = {11, 12};
  EXPECT_FALSE(LoadBytes(s, f.Bytes()));
  EXPECT_STREQ(s.GetError(), "test.vkx: Invalid File");
  EXPECT_EQ(s.MemoryWords(), 40u);
  EXPECT_EQ(s.Memory(1), 12);
  EXPECT_EQ(s.Memory(2), 0);
}

TEST(ScriptLoad, LoadingTwiceCreatesFreshSlotsAndGroups) {
  RecordingScript s;
  VkxFile f;
  ASSERT_TRUE(LoadBytes(s, f.Bytes()));
  s.SetSlot(VKLScript::LastObjectSlot, 44);
  ASSERT_TRUE(LoadBytes(s, f.Bytes()));
  EXPECT_EQ(s.GetSlot(VKLScript::LastObjectSlot), -1);
  EXPECT_EQ(s.GroupCount(), 4u);  // groups are kept across loads; two new ones are added
  // The new groups have indices 2 and 3, and so the ids -4 and -5.
  EXPECT_EQ(s.GetSlot(VKLScript::PodGroupSlot), -4);
  EXPECT_EQ(s.GetSlot(VKLScript::TankGroupSlot), -5);
}

// The failed load left the earlier program in memory, so the start event can run it; the stack
// then holds its 5 and 6.
TEST(ScriptLoad, StartEventClearsTheStopBitOfAFailedLoad) {
  RecordingScript s;
  VkxFile f;
  ASSERT_TRUE(LoadBytes(s, f.Bytes()));
  VkxFile bad;
  bad.magic = 0;
  ASSERT_FALSE(LoadBytes(s, bad.Bytes()));
  s.Event(script::ET_START);
  EXPECT_FALSE(s.IsStopped());
  EXPECT_EQ(s.StackContents(), (std::vector<int32_t>{5, 6}));
}

TEST(ScriptLoad, ByNameThroughTheArchivesAddsTheExtension) {
  testsupport::TempDir dir(true);
  VkxFile f;
  const std::vector<uint8_t> b = f.Bytes();
  testsupport::WriteFile(dir.file("Mission1.vkx"), std::string(b.begin(), b.end()));
  ASSERT_EQ(QPKAPI::Init(1, 1), 1);
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  RecordingScript s;
  // Asked for in capitals and without an extension, while the file on disk is Mission1.vkx.
  const bool loaded = s.ScriptLoad("MISSION1");
  RecordingScript missing;
  const bool missingLoaded = missing.ScriptLoad("nothere");
  // Unlogged before the results are checked, so the directory does not stay logged for later
  // tests.
  QPKAPI::UnlogAllLibs();
  for (int i = 0; i < QPKAPI::m_MaxLoggedDirs; ++i) QPKAPI::UnlogDir(i);

  EXPECT_TRUE(loaded) << s.GetError();
  EXPECT_EQ(s.Name(), "Mission");
  EXPECT_FALSE(missingLoaded);
  EXPECT_STREQ(missing.GetError(), "nothere.vkx: No such file or directory");
}

// The first code wins. The unset value is -1, so a code of 0 counts as set too.
TEST(ScriptResults, EndCodeIsSetOnce) {
  RecordingScript s;
  s.SetEndCode(1);
  s.SetEndCode(0);
  EXPECT_EQ(s.GetPrimaryResult(), 1);
}

// The image fills words 0 to 7 of 10, which leaves words 8 and 9 for objects. A group lists the
// addresses of these words, not the object ids. The third object finds no word, so registration
// returns false and its group stays as it was. Without a spawn path the host is asked nothing.
TEST(ScriptRegistration, ObjectsTakeTheWordsAfterTheImageAndJoinTheirGroup) {
  RecordingScript s;
  VkxFile f;
  f.memoryWords = 10;
  f.initialWords = 8;
  f.image = {1, 0, 0, 0, 0, 0, 0, 0};  // code, then the four slot words 4..7
  f.slots[0] = 4;
  f.slots[1] = 5;
  f.slots[2] = 6;
  f.slots[3] = 7;
  ASSERT_TRUE(LoadBytes(s, f.Bytes()));
  EXPECT_TRUE(s.RegisterObject(41, script::kKindQuarnPod));
  EXPECT_EQ(s.Memory(8), 41);
  EXPECT_EQ(s.GroupMembers(0), (std::vector<int32_t>{8}));
  EXPECT_TRUE(s.RegisterObject(42, script::kKindHoverTank));
  EXPECT_EQ(s.Memory(9), 42);
  EXPECT_EQ(s.GroupMembers(1), (std::vector<int32_t>{9}));
  EXPECT_FALSE(s.RegisterObject(43, script::kKindQuarnPod));  // no memory word left
  EXPECT_EQ(s.GroupMembers(0).size(), 1u);
  EXPECT_TRUE(s.calls.empty());
}

}  // namespace
