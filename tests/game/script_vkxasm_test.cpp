// The script assembler: its output loads back into the machine as written, opcodes are packed
// into code words the way the interpreter reads them, and bad sources get a line-numbered
// message.
#include <gtest/gtest.h>

#include <cstdlib>

#include "script_fake_host.h"
#include "test_support.h"

namespace {

TEST(Vkxasm, RoundTripThroughTheLoader) {
  const char* source = R"(
    ; a whole header
    .stack 32
    .memory 100
    .name "Hill \"42\""
    .description "Line\none"
    .note "x"
    .values 1, -2, 0xFFFFFFFF
    .slots last, tick, pods, tanks
    push 7
    push last
    store
    end
  last:  .word 0
  tick:  .word 0
  pods:  .word 0
  tanks: .word 0
  )";
  vkxasm::Assembly a = vkxasm::Assemble(source);
  ASSERT_TRUE(a.ok) << a.error;
  RecordingScript s;
  ASSERT_TRUE(s.ScriptLoadImage("a.vkx", a.bytes.data(), a.bytes.size())) << s.GetError();
  EXPECT_EQ(s.Name(), "Hill \"42\"");
  EXPECT_EQ(s.Description(), "Line\none");
  EXPECT_EQ(s.HeaderValue(1), -2);
  EXPECT_EQ(s.HeaderValue(2), -1);
  EXPECT_EQ(s.StackWords(), 32u);
  EXPECT_EQ(s.MemoryWords(), 100u);
  EXPECT_EQ(s.InitialWords(), a.image.size());
  EXPECT_EQ(s.ReservedIndex(VKLScript::TankGroupSlot), a.labels.at("tanks"));
  for (size_t i = 0; i < a.image.size(); ++i) {
    if (int32_t(i) >= a.labels.at("last")) break;  // slot words are written by the load
    EXPECT_EQ(s.Memory(uint32_t(i)), a.image[i]) << i;
  }
  s.Event(script::ET_START);
  EXPECT_EQ(s.GetSlot(VKLScript::LastObjectSlot), 7);
}

TEST(Vkxasm, PacksOpcodesIntoCodeWords) {
  struct Case {
    const char* source;
    std::vector<int32_t> image;  // without the four default slot words
  };
  const Case cases[] = {
      // four plain opcodes share a word; the fifth starts the next one
      {"dup\ndup\ndup\ndup\ndrop", {0x0A0A0A0A, 0x09}},
      // operands follow the word in the order of their opcodes
      {"push 5\npush 7\nadd", {0x170B0B, 5, 7}},
      // a jump closes its word; its operand is relative to the operand's own address
      {"L: push 1\njmp L\nend", {0x020B, 1, -2, 0x01}},
      // a label starts a new word
      {"push 1\nL: end", {0x0B, 1, 0x01}},
      // a string operand: length, then bytes and a zero, four to a word
      {"pushs \"abcd\"\nend", {0x010C, 4, 0x64636261, 0}},
      // data directives
      {".word 1, L+2, -3\nL: .string \"hi\"\n.pstring \"ab\"\n.zero 2",
       {1, 5, -3, 0x6968, 2, 0x6261, 0, 0}},
      // handler: skip and action are relative to their own words
      {"handler E A 0x80000002\nistick\nend\nA: end\nE: end",
       {0x06, 5, 3, int32_t(0x80000002), 0x013F, 0x01, 0x01}},
  };
  for (const Case& c : cases) {
    vkxasm::Assembly a = vkxasm::Assemble(c.source);
    ASSERT_TRUE(a.ok) << c.source << ": " << a.error;
    std::vector<int32_t> image = a.image;
    ASSERT_GE(image.size(), 4u);
    image.resize(image.size() - 4);
    EXPECT_EQ(image, c.image) << c.source;
  }
}

TEST(Vkxasm, BadSourcesNameTheLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"push 1\nfrobnicate", "line 2: unknown opcode frobnicate"},
      {"add 3", "line 1: add takes no operand"},
      {"push", "line 1: push takes one operand"},
      {"jmp 5", "line 1: a jump needs a label, not a number: 5"},
      {"\n\njmp nowhere", "line 3: undefined label nowhere"},
      {"L: end\nL: end", "line 2: label L already defined on line 1"},
      {"pushs abc", "line 1: pushs takes one quoted string"},
      {".name \"open", "line 1: unterminated string"},
      {"push 0x100000000", "line 1: number out of range: 0x100000000"},
      {".memory 2\n.word 1, 2, 3", ".memory 2 is smaller than the 7 words of the image"},
      {".slots a b c", "line 1: .slots takes four words (labels or numbers)"},
      {".bogus", "line 1: unknown directive .bogus"},
      {".string \"a\\q\"", "line 1: unknown escape \\q"},
  };
  for (const Case& c : cases) {
    vkxasm::Assembly a = vkxasm::Assemble(c.source);
    EXPECT_FALSE(a.ok) << c.source;
    EXPECT_EQ(a.error, c.error) << c.source;
  }
}

TEST(Vkxasm, AcceptsCrLfAndALastLineWithoutEnd) {
  vkxasm::Assembly a = vkxasm::Assemble("push 1\r\npush 2\r\nend");
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.image[0], 0x010B0B);
}

TEST(Vkxasm, CommandLineWritesTheSameBytes) {
  const char* bin = std::getenv("QUARN_TEST_BIN");
  if (!bin) GTEST_SKIP() << "QUARN_TEST_BIN not set";
  testsupport::TempDir dir;
  const std::string source = ".name \"cli\"\npush 3\nend\n";
  testsupport::WriteFile(dir.file("m.vks"), source);
  const std::string tool = std::string(bin) + "/tools/vkxasm/vkxasm";
  ASSERT_EQ(std::system((tool + " " + dir.file("m.vks") + " " + dir.file("m.vkx")).c_str()), 0);
  const vkxasm::Assembly a = vkxasm::Assemble(source);
  EXPECT_EQ(testsupport::ReadFile(dir.file("m.vkx")), std::string(a.bytes.begin(), a.bytes.end()));

  testsupport::WriteFile(dir.file("bad.vks"), "nonsense\n");
  EXPECT_NE(std::system((tool + " " + dir.file("bad.vks") + " " + dir.file("bad.vkx") + " 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.vkx")));
}

}  // namespace
