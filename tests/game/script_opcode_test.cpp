// Every opcode of the script machine: a table of small programs, each checked for the stack it
// leaves, the host requests it makes, its memory effects and its error text.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/script/script_opcodes.h"
#include "script_fake_host.h"

namespace {

// The defaults are expectations too: an omitted stack must end empty, an omitted calls list means
// that no request may be recorded, and an omitted error means that the script must not be stopped.
// Only omitted effects check nothing.
struct OpcodeCase {
  const char* name;
  const char* source;                    // run from word 0; "end" is appended
  // Labels stand for addresses, which shift with the length of the case's code, so
  // loopstart_sets_variable expects v 3 9 and no fixed number for v.
  const char* stack = "";                // bottom first; numbers or labels (label+N)
  std::vector<std::string> calls = {};   // host calls in order
  const char* error = "";                // the error text, "" for none
  // Split at blanks, then at the equals sign, so neither side may hold a blank. Both sides go
  // through Resolve, apart from end and sec on the left, which therefore cannot serve as labels
  // here.
  const char* effects = "";              // "label=value ...", also "end=N" and "sec=N"
  // Request number and result, both decimal because std::stoi reads them. 37=77 makes request 37
  // return 77, which meshcmd then leaves on the stack.
  const char* answers = "";              // "request=result ..."
};

// Data every case may use, after its code: a variable v (-1), w (9), an array arr, a global
// name g and a last word at 63.
constexpr const char* kTemplateHead = ".stack 8\n.memory 64\n";
// The leading end keeps a case from running on into the data words. Because the data follows the
// code, its addresses differ from case to case. The starting values matter: v at -1 is the unset
// state of a timer or menu item, w at 9 is one already in use.
constexpr const char* kTemplateTail =
    "\nend\n"
    "v: .word -1\n"
    "w: .word 9\n"
    "arr: .word 10, 20, 30\n"
    "g: .pstring \"lives\"\n";

// Turns a word of an expectation into a number: first as a literal, then as label+N, last as a
// bare label. The N counts words, so arr+2 is the address of the word that starts as 30.
int32_t Resolve(const RecordingScript& s, const std::string& token) {
  char* end = nullptr;
  const long n = std::strtol(token.c_str(), &end, 0);
  // Only a token consumed to its last character is a number. The empty test is needed because
  // strtol leaves end on the terminating zero of an empty token, which would otherwise count as 0.
  if (!token.empty() && *end == 0) return int32_t(n);
  const size_t plus = token.find('+');
  if (plus != std::string::npos) return s.Label(token.substr(0, plus)) + std::stoi(token.substr(plus + 1));
  return s.Label(token);
}

std::vector<int32_t> Words(const RecordingScript& s, const char* text) {
  std::istringstream in(text);
  std::vector<int32_t> out;
  std::string token;
  while (in >> token) out.push_back(Resolve(s, token));
  return out;
}

// GoogleTest finds this overload through the argument's namespace and prints the parameter with
// it; otherwise a failure would show the raw bytes of the struct.
void PrintTo(const OpcodeCase& c, std::ostream* os) { *os << c.name; }

class OpcodeTable : public ::testing::TestWithParam<OpcodeCase> {};

// Answers go in before the run, because requests are answered while the script executes. Stack,
// calls and memory are compared afterwards, also for rows that expect a fault.
TEST_P(OpcodeTable, StackCallsMemoryAndError) {
  const OpcodeCase& c = GetParam();
  RecordingScript s;
  std::istringstream answers(c.answers);
  std::string pair;
  while (answers >> pair) {
    const size_t eq = pair.find('=');
    s.answers[std::stoi(pair.substr(0, eq))] = std::stoi(pair.substr(eq + 1));
  }
  std::string error;
  // Fatal on failure, since the labels in the expectations cannot be resolved without an assembled
  // program. A directive in the case comes after the head's, so .stack 2 in stack_overflow makes
  // the third push fail although the head allows eight words.
  ASSERT_TRUE(s.Load(std::string(kTemplateHead) + c.source + kTemplateTail, &error)) << error;
  s.Reset();
  s.ScriptRun(0);

  // After a fault this fixes what the failing opcode had already taken. div_by_zero leaves 7 0 and
  // load_negative leaves -1, while store_past_end and load3_past_end have consumed their operands.
  // Moving a pop across a check inside the machine changes these rows.
  EXPECT_EQ(s.StackContents(), Words(s, c.stack));
  EXPECT_EQ(s.calls, c.calls);
  if (*c.error) {
    ASSERT_TRUE(s.IsStopped());
    EXPECT_STREQ(s.GetError(), c.error);
  } else {
    EXPECT_FALSE(s.IsStopped()) << s.GetError();
  }
  std::istringstream effects(c.effects);
  while (effects >> pair) {
    const size_t eq = pair.find('=');
    const std::string where = pair.substr(0, eq);
    const int32_t want = Resolve(s, pair.substr(eq + 1));
    // The first of victory, defeat and death decides the end value: defeat, defeat, victory still
    // gives 0. For sec the expected value is widened as unsigned, so that bit 31 does not make it
    // negative. In secondary_set_and_clear, conditions 3 and 32 set bits 2 and 31, and clearing 3
    // leaves 0x80000000.
    if (where == "end")
      EXPECT_EQ(s.GetPrimaryResult(), want);
    else if (where == "sec")
      EXPECT_EQ(int64_t(s.GetSecondaryResult()), int64_t(uint32_t(want)));
    else
      EXPECT_EQ(s.Memory(uint32_t(Resolve(s, where))), want) << where;
  }
}

// Opcodes are packed as bytes in a word, lowest first, with their operands in the words after it:
// 0x0B0B, 5, 7 is two pushes taking 5 and 7. A jump distance counts from the operand's own word.
// In jump_keeps_rest_of_word that is word 1, so 1 + 2 leads to word 3, and the push byte left in
// the old word reads its operand there, 7 instead of 5. The loops append digits to v, so 123 and
// 321 show that the direction follows from the two bounds.
const OpcodeCase kControl[] = {
    {"nop", "nop\npush 1", "1"},
    {"end_stops_at_once", "push 1\nend\npush 2", "1"},
    {"two_pushes_in_one_word", ".word 0x0B0B, 5, 7", "5 7"},
    {"jump_then_end_in_one_word", ".word 0x0102, 1\npush 9", ""},
    {"jump", "jmp L\npush 1\nL: push 2", "2"},
    {"jump_keeps_rest_of_word", ".word 0x0B02, 2, 5\n.word 7", "7"},
    {"jz_taken", "push 0\njz L\npush 1\nL: push 2", "2"},
    {"jz_not_taken", "push 7\njz L\npush 1\nL: push 2", "1 2"},
    {"andjmp_false_stays", "push 0\nandjmp L\npush 1\nL: push 2", "0 2"},
    {"andjmp_true_popped", "push 3\nandjmp L\npush 1\nL: push 2", "1 2"},
    {"orjmp_true_stays", "push 3\norjmp L\npush 1\nL: push 2", "3 2"},
    {"orjmp_false_popped", "push 0\norjmp L\npush 1\nL: push 2", "1 2"},
    {"loopstart_sets_variable", "push v\npush 3\npush 9\nloopstart", "v 3 9", {}, "", "v=3"},
    {"loop_counts_up",
     "push 0\npush v\nstore\npush w\npush 1\npush 3\nloopstart\nB: push v\nload\npush 10\nmul\npush w\nload\nadd\n"
     "push v\nstore\nloopstep B",
     "", {}, "", "v=123 w=3"},
    {"loop_counts_down",
     "push 0\npush v\nstore\npush w\npush 3\npush 1\nloopstart\nB: push v\nload\npush 10\nmul\n"
     "push w\nload\nadd\npush v\nstore\nloopstep B",
     "", {}, "", "v=321 w=1"},
    {"loop_equal_bounds_runs_body_once",
     "push 0\npush v\nstore\npush w\npush 5\npush 5\nloopstart\nB: push v\nload\npush 1\nadd\n"
     "push v\nstore\nloopstep B",
     "", {}, "", "v=1 w=5"},
    {"handler_declaration_skips_its_code", "handler E A 2\npush 1\nend\nA: push 9\nend\nE: push 3", "3"},
    {"defeat_once", "defeat\ndefeat\nvictory", "", {"GameOver(\"Defeat\",0)"}, "", "end=0"},
    {"victory", "victory\ndeath", "", {"GameOver(\"Victory\",0)"}, "", "end=1"},
    {"death", "death", "", {"GameOver(\"Death\",0)"}, "", "end=2"},
    {"invalid_opcode", ".word 106", "", {}, "Invalid Opcode 6Ah"},
    {"invalid_opcode_high_byte", ".word 0xFF0B, 4", "4", {}, "Invalid Opcode FFh"},
};
// The lambda makes the row's name part of the test name. GoogleTest accepts letters, digits and
// underscores there and needs the names within a suite to differ, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Control, OpcodeTable, ::testing::ValuesIn(kControl),
                         [](const auto& i) { return std::string(i.param.name); });

// pushs is followed by a length word and then the text. With pushs and push sharing word 0, the
// text starts at word 2; "abcd" and its ending zero byte fill words 2 and 3, so the operand of the
// next push lands in word 4, which 4=1 checks. Three-word transfers must fit entirely: 61 reaches
// words 61 to 63 and passes, 62 would need word 64 and fails.
const OpcodeCase kStackAndMemory[] = {
    {"drop", "push 1\npush 2\ndrop", "1"},
    {"dup", "push 4\ndup", "4 4"},
    {"push_negative", "push -5", "-5"},
    {"pushs_address_and_packing", "pushs \"ab\"\npush 1", "2 1"},
    {"pushs_word_count", "pushs \"abcd\"\npush 1", "2 1", {}, "", "4=1"},
    {"load", "push arr\nload", "10"},
    {"load_negative", "push -1\nload", "-1", {}, "Illegal Address"},
    {"load_past_end", "push 64\nload", "64", {}, "Illegal Address"},
    {"store", "push 7\npush v\nstore", "", {}, "", "v=7"},
    {"store_past_end", "push 7\npush 64\nstore", "", {}, "Illegal Address"},
    {"load3", "push arr\nload3", "10 20 30"},
    {"load3_last_fit", "push 61\nload3", "0 0 0"},
    {"load3_past_end", "push 62\nload3", "", {}, "Illegal Address"},
    {"store3", "push 1\npush 2\npush 3\npush arr\nstore3", "", {}, "", "arr=1 arr+1=2 arr+2=3"},
    {"store3_past_end", "push 1\npush 2\npush 3\npush 62\nstore3", "", {}, "Illegal Address"},
};
INSTANTIATE_TEST_SUITE_P(StackAndMemory, OpcodeTable, ::testing::ValuesIn(kStackAndMemory),
                         [](const auto& i) { return std::string(i.param.name); });

// The operand pushed first is the left one: 3 then 5 makes lt true. Results wrap at 32 bits, so
// 65536 times 65536 is 0 and negating -2147483648 gives it back. Division rounds toward zero, -7
// by 2 giving -3. Division by zero and -2147483648 by -1 have no 32-bit result and stop the script
// with both operands still on the stack.
const OpcodeCase kArithmetic[] = {
    {"eq", "push 4\npush 4\neq\npush 3\npush 4\neq", "1 0"},
    {"gt_signed", "push -1\npush 1\ngt\npush 2\npush 1\ngt", "0 1"},
    {"lt", "push 3\npush 5\nlt\npush 5\npush 5\nlt", "1 0"},
    {"ge", "push 5\npush 5\nge\npush 4\npush 5\nge", "1 0"},
    {"le", "push 5\npush 5\nle\npush 6\npush 5\nle", "1 0"},
    {"ne", "push 3\npush 5\nne\npush 5\npush 5\nne", "1 0"},
    {"add_wraps", "push 0x7FFFFFFF\npush 1\nadd", "-2147483648"},
    {"sub_wraps", "push -2147483648\npush 1\nsub", "2147483647"},
    {"mul", "push -3\npush 4\nmul\npush 65536\npush 65536\nmul", "-12 0"},
    {"div_truncates", "push 7\npush 2\ndiv\npush -7\npush 2\ndiv", "3 -3"},
    {"div_by_zero", "push 7\npush 0\ndiv", "7 0", {}, "Division by Zero"},
    {"div_overflow", "push -2147483648\npush -1\ndiv", "-2147483648 -1", {}, "Division Overflow"},
    {"neg", "push 5\nneg\npush -2147483648\nneg", "-5 -2147483648"},
    {"not", "push 0\nnot\npush 5\nnot", "1 0"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, OpcodeTable, ::testing::ValuesIn(kArithmetic),
                         [](const auto& i) { return std::string(i.param.name); });

// A two-point path in slot 0 for the path and object cases.
#define PATH0 "push 2\nnewpath -1\npush 1\npush 2\npush 3\npathpoint\npush 4\npush 5\npush 6\npathpoint\ndrop\ndrop\n"

// Q and a number is a recorded request with its arguments. Setters leave the object on the stack,
// so several can follow one push. addmod and explode send nothing for object -1, whereas exists
// does ask, with Q45(-1). Its answer is reduced to 1 or 0, so 7 leaves 1, but hull leaves its 80
// unchanged. A heading of 90 degrees becomes 1024, which makes 4096 a full turn. settime keeps the
// sign of the remainder: -25 gives -1.
const OpcodeCase kObjects[] = {
    {"createpod", "push 1\npush 2\npush 3\npush 4\npush 5\npushs \"Bob\"\ncreatepod", "100",
     {"Create(19,4,1,2,3,\"Bob\",5)"}},
    {"create", "push 1\npush 2\npush 3\npush 4\npush 5\npush 20\ncreate", "100",
     {"Create(20,4,1,2,3,null,5)"}},
    {"create_bad_kind", "push 1\npush 2\npush 3\npush 4\npush 5\npush 212\ncreate", "", {},
     "Invalid Object Creation Type 212"},
    {"create_negative_kind", "push 1\npush 2\npush 3\npush 4\npush 5\npush -1\ncreate", "", {},
     "Invalid Object Creation Type -1"},
    {"meshcmd", "push 1\npush 2\npush 3\npush 4\npush 5\nmeshcmd", "77", {"Q37(4,3,2,5,1)"}, "", "",
     "37=77"},
    {"meshcmd_bad_kind", "push 1\npush 2\npush 300\npush 4\npush 5\nmeshcmd", "", {},
     "Invalid Object Creation Type 300"},
    {"addmod", "push 5\npush 7\npush 2\naddmod", "5", {"Q15(5,7,2)"}},
    {"addmod_no_object", "push -1\npush 7\npush 2\naddmod", "-1", {}},
    {"setpath", PATH0 "push 5\npush 0\nsetpath", "5", {"Q25(5,path[1 2 3|4 5 6])"}},
    {"setpath_bad_index", "push 5\npush 0\nsetpath", "5", {}, "Invalid Path Index"},
    {"setbehave", "push 5\npush 2\nsetbehave", "5", {"Q18(5,2)"}},
    {"setbehavet", "push 5\npush 2\npush 9\nsetbehavet", "5", {"Q18(5,2,9)"}},
    {"setbehavet_group_target", "push 5\npush 2\npush -2\nsetbehavet", "5", {},
     "Cannot set behavior to group"},
    {"settrait_clamped", "push 5\npush 1\npush 20000\nsettrait\npush 1\npush -5\nsettrait", "5",
     {"Q20(5,1,10000)", "Q20(5,1,0)"}},
    {"setaware", "push 5\npush 3\nsetaware", "5", {"Q22(5,3)"}},
    {"setfirectl", "push 5\npush 3\nsetfirectl", "5", {"Q23(5,3)"}},
    {"setheading_degrees", "push 5\npush 90\nsetheading\npush 45\nsetheading", "5",
     {"Q28(5,1024)", "Q28(5,512)"}},
    {"sethull", "push 5\npush 3\nsethull", "5", {"Q32(5,3)"}},
    {"setshield", "push 5\npush 3\nsetshield", "5", {"Q33(5,3)"}},
    {"setpower", "push 5\npush 3\nsetpower", "5", {"Q34(5,3)"}},
    {"req35", "push 5\npush 3\nreq35", "5", {"Q35(5,3)"}},
    {"hull", "push 5\nhull", "80", {"Q49(5)"}, "", "", "49=80"},
    {"shield", "push 5\nshield", "81", {"Q48(5)"}, "", "", "48=81"},
    {"power", "push 5\npower", "82", {"Q50(5)"}, "", "", "50=82"},
    {"setspawnpath", "push 3\nsetspawnpath", ""},
    {"exists", "push 5\nexists", "1", {"Q45(5)"}, "", "", "45=7"},
    {"exists_asked_for_no_object", "push -1\nexists", "0", {"Q45(-1)"}},
    {"explode", "push 5\nexplode\npush -1\nexplode", "", {"Q30(5)"}},
    {"remove", "push 5\nremove", "", {"Q31(5)"}},
    {"layrequest", "push 1\npush 2\npush 3\npush 5\npush 7\npush 8\nlayrequest", "",
     {"Q36(5,7,8,[1 2 3])"}},
    {"notifywhen_object_on_top", "push 3\npush 5\nnotifywhen", "", {"Q39(5,3)"}},
    {"los", "push 5\npush 6\nlos", "1", {"Q42(5,6)"}, "", "", "42=1"},
    {"query43", "push 5\npush 6\nquery43", "0", {"Q43(5,6)"}},
    {"query44", "push 5\npush 6\nquery44", "0", {"Q44(5,6)"}},
    {"nearpos", "push 5\npush 100\npush 1\npush 2\npush 3\nnearpos", "0", {"Q40(5,[1 2 3],100)"}},
    {"nearobj", "push 5\npush 100\npush 6\nnearobj", "1", {"Q41(5,6,100)"}, "", "", "41=1"},
    {"findnearpos", "push 1\npush 2\npush 3\npush 100\npush 7\npush 8\npush 9\nfindnearpos", "1",
     {"Q46(1,2,3,[7 8 9],100)"}, "", "", "46=4"},
    {"findnearobj", "push 1\npush 2\npush 3\npush 100\npush 5\nfindnearobj", "0",
     {"Q47(1,2,3,100,5)"}},
    {"query51", "push 5\npush 6\nquery51", "1", {"Q51(5,6)"}, "", "", "51=1"},
    {"addinv", "push 1\npush 2\npush 3\npush 4\naddinv", "1", {"Q38(1,2,3,4)"}},
    {"settime_mod24", "push 25\nsettime\npush -25\nsettime", "", {"Q13(1)", "Q13(-1)"}},
    {"focus", "push 5\nfocus\npush -2\nfocus", "", {"Q19(5)"}},
    {"config", "pushs \"inv a\"\nconfig", "", {"Q24(\"inv a\")"}},
};
INSTANTIATE_TEST_SUITE_P(Objects, OpcodeTable, ::testing::ValuesIn(kObjects),
                         [](const auto& i) { return std::string(i.param.name); });

// Points are numbered from 1 when read: with two points, 2 gives 4 5 6 while 0 and 3 are faults.
// newpath writes the slot it picked over its own -1, hence P+1=0. Groups have negative handles and
// hold addresses of variables, so groupmember reads 9 through w. A request on a group goes to its
// members in turn, but exists ends at the first yes, which is why group_any_member_true asks only
// object 5. Two groups are combined pair by pair.
const OpcodeCase kPathsAndGroups[] = {
    {"newpath_appends_and_writes_back", "push 3\nP: newpath -1", "0 0", {}, "", "P+1=0"},
    {"newpath_bad_size", "push -1\nnewpath -1", "-1", {}, "Invalid Path Size -1"},
    {"newpath_bad_slot", "push 1\nnewpath 4", "1", {}, "Invalid Path Index"},
    {"pathpoint", "push 2\nnewpath -1\npush 1\npush 2\npush 3\npathpoint", "0 1"},
    {"pathpoint_past_end",
     "push 1\nnewpath -1\npush 1\npush 2\npush 3\npathpoint\npush 4\npush 5\npush 6\npathpoint",
     "0 1", {}, "Invalid Path Point 1 (1 path points)"},
    {"pathpoint_bad_slot", "push 3\npush 0\npush 1\npush 2\npush 3\npathpoint", "3 0", {},
     "Invalid Path Index"},
    {"getpathpoint", PATH0 "push 0\npush 2\ngetpathpoint", "4 5 6"},
    {"getpathpoint_zero", PATH0 "push 0\npush 0\ngetpathpoint", "", {},
     "Invalid Path Index 0 (2 path points)"},
    {"getpathpoint_past_end", PATH0 "push 0\npush 3\ngetpathpoint", "", {},
     "Invalid Path Index 3 (2 path points)"},
    {"newgroup_after_load_groups", "newgroup\nnewgroup", "-4 -5"},
    {"addgroup_groupsize", "newgroup\npush v\naddgroup\npush w\naddgroup\ngroupsize", "2"},
    {"addgroup_bad_handle", "push -1\npush v\naddgroup", "-1", {}, "invalid group index"},
    {"addgroup_unknown_group", "push -9\npush v\naddgroup", "-9", {}, "invalid group index"},
    {"groupmember", "newgroup\npush w\naddgroup\npush 1\ngroupmember", "9"},
    {"groupmember_outside", "newgroup\npush w\naddgroup\ndup\npush 0\ngroupmember\n"
     "drop\npush 2\ngroupmember", "-1"},
    {"groupmember_bad_handle", "push -1\npush 1\ngroupmember", "-1", {}, "invalid group index"},
    {"groupsize_pod_group", "push -2\ngroupsize", "0"},
    {"groupsize_bad_handle", "push 5\ngroupsize", "5", {}, "invalid group index"},
    {"group_request_per_member",
     "push 5\npush v\nstore\npush 6\npush w\nstore\nnewgroup\npush v\naddgroup\npush w\naddgroup\n"
     "push 3\nsethull",
     "-4", {"Q32(5,3)", "Q32(6,3)"}},
    {"group_any_member_true",
     "push 5\npush v\nstore\npush 6\npush w\nstore\nnewgroup\npush v\naddgroup\npush w\naddgroup\n"
     "exists",
     "1", {"Q45(5)"}, "", "", "45=1"},
    {"two_object_operands_both_groups",
     "push 5\npush v\nstore\npush 6\npush w\nstore\nnewgroup\npush v\naddgroup\npush w\naddgroup\n"
     "newgroup\npush w\naddgroup\nlos",
     "0", {"Q42(5,6)", "Q42(6,6)"}},
    {"group_inside_group",
     "newgroup\npush w\naddgroup\npush v\nstore\nnewgroup\npush v\naddgroup\nexplode", "",
     {"Q30(9)"}},
    {"group_holding_itself", "newgroup\ndup\npush v\nstore\npush v\naddgroup\nexplode", "", {},
     "Group Nesting Too Deep"},
};
// A member variable may itself hold a group handle, and requests then reach the inner members.
// group_holding_itself stores -4 in v and adds v to that same group; the nesting limit ends what
// would otherwise recurse without end, before a request goes out.
INSTANTIATE_TEST_SUITE_P(PathsAndGroups, OpcodeTable, ::testing::ValuesIn(kPathsAndGroups),
                         [](const auto& i) { return std::string(i.param.name); });

// ScriptRun is called without an event here, so the event tests must answer 0 and still take their
// operands: five tests leave exactly five zeros. timerdone judges the variable instead, with v at
// -1 counting as done and w at 9 as still running.
const OpcodeCase kEventTestsOutsideEvents[] = {
    {"event_tests_without_event",
     "isstart\nistick\nisdebugkey\npush 5\npush -1\nisdestroyed\npush 5\nispathend", "0 0 0 0 0"},
    {"timerdone_unset_timer", "push v\ntimerdone\npush w\ntimerdone", "1 0"},
    {"timerdone_bad_index", "push 64\ntimerdone", "64", {}, "Illegal Address"},
    {"menuchosen_unset_item", "push v\nmenuchosen", "0"},
    {"sound_tests_without_event", "push -1\nsoundstarted\npush -1\nsoundfinished", "0 0"},
};
INSTANTIATE_TEST_SUITE_P(EventTests, OpcodeTable, ::testing::ValuesIn(kEventTestsOutsideEvents),
                         [](const auto& i) { return std::string(i.param.name); });

// Text collects in a buffer that showmsg and radiomsg empty, so a second showmsg sends an empty
// text and radiomsg to -1 only clears. A timer or menu variable other than -1 is released first,
// which gives Q27(9) before Q26 for w and no Q27 for v. text_string_past_memory fills the last
// word with four letters and no zero byte, so reading the text would run past the end.
const OpcodeCase kTextTimersMenus[] = {
    {"text_number_message", "pushs \"hi \"\ntext\npush -42\ntextnum\nshowmsg\nshowmsg", "",
     {"Q17(0,\"hi -42\")", "Q17(0,\"\")"}},
    {"radiomsg", "pushs \"go\"\ntext\npush 5\nradiomsg", "", {"Q29(5,\"go\")"}},
    {"radiomsg_no_object_clears", "pushs \"go\"\ntext\npush -1\nradiomsg\nshowmsg", "",
     {"Q17(0,\"\")"}},
    {"text_string_past_memory", "push 0x41414141\npush 63\nstore\npush 63\ntext", "", {},
     "Illegal Address"},
    {"playsound", "push 4\npushs \"x.wav\"\nplaysound", "", {"Q14(\"x.wav\")"}},
    {"queuesound_plays_nothing_yet", "push 1\npushs \"a.wav\"\nqueuesound\npush 1\nunqueuesound", ""},
    {"starttimer_fresh", "push 3\npush v\nstarttimer", "", {"Q26(3,&)"}, "", "v=500"},
    {"starttimer_restarts", "push 3\npush w\nstarttimer", "", {"Q27(9)", "Q26(3,&)"}, "", "w=500"},
    {"starttimer_bad_index", "push 3\npush 64\nstarttimer", "", {}, "Illegal Address"},
    {"stoptimer", "push w\nstoptimer\npush v\nstoptimer", "", {"Q27(9)"}, "", "w=-1 v=-1"},
    {"stoptimer_bad_index", "push -1\nstoptimer", "", {}, "Illegal Address"},
    {"globals", "push g\ngetglobal\npush 3\npush g\nsetglobal\npush g\ngetglobal", "0 3"},
    {"addmenu", "pushs \"Go\"\npush v\naddmenu", "", {"Q52(\"Go\")"}, "", "v=1062", "52=1062"},
    {"addmenu_replaces", "pushs \"Go\"\npush w\naddmenu", "", {"Q53(9)", "Q52(\"Go\")"}, "",
     "w=1063", "52=1063"},
    {"addmenu_bad_index", "pushs \"Go\"\npush 99\naddmenu", "", {}, "Illegal Address"},
    {"addmenuvalue", "push 7\npushs \"Go\"\npush v\naddmenuvalue", "", {"Q52(\"Go\",7)"}},
    {"removemenu", "push w\nremovemenu\npush v\nremovemenu", "", {"Q53(9)"}, "", "w=-1"},
    {"removemenu_bad_index", "push 64\nremovemenu", "", {}, "Illegal Address"},
    {"enable_unknown_handler", "push 7\nenable", ""},
    {"disable_unknown_handler", "push 7\ndisable", ""},
    {"secondary_set_and_clear",
     "push 1\npush 3\nsecondary\npush 1\npush 32\nsecondary\npush 0\npush 3\nsecondary", "", {}, "",
     "sec=0x80000000"},
    {"secondary_zero", "push 1\npush 0\nsecondary", "", {}, "Invalid Secondary Condition Index"},
    {"secondary_33", "push 1\npush 33\nsecondary", "", {}, "Invalid Secondary Condition Index"},
};
INSTANTIATE_TEST_SUITE_P(TextTimersMenus, OpcodeTable, ::testing::ValuesIn(kTextTimersMenus),
                         [](const auto& i) { return std::string(i.param.name); });

// Faults of the code itself: the script stops with the text and nothing outside its memory
// or stack is touched.
const OpcodeCase kRunTimeFaults[] = {
    {"stack_underflow", "push 1\nadd", "1", {}, "Stack Underflow"},
    {"stack_underflow_leaves_no_partial_pop", "push 1\npush 2\npush 3\nstore3", "1 2 3", {},
     "Stack Underflow"},
    {"stack_overflow", ".stack 2\npush 1\npush 2\npush 3", "1 2", {}, "Stack Overflow"},
    {"dup_on_full_stack", ".stack 1\npush 1\ndup", "1", {}, "Stack Overflow"},
    {"jump_past_memory", ".word 2, 1000", "", {}, "Illegal Jump"},
    {"jump_before_memory", ".word 2, -5", "", {}, "Illegal Jump"},
    {"running_off_the_memory", ".word 2, 62", "", {}, "Illegal Address"},
    {"operand_past_memory", "push 11\npush 63\nstore\n.word 2, 59", "", {}, "Illegal Address"},
    {"handler_action_outside", ".word 6, 3, 1000, 2", "", {}, "Illegal Handler Address"},
    {"handler_skip_outside", ".word 6, -50, 1, 2", "", {}, "Illegal Jump"},
    {"pushs_longer_than_memory", ".word 12, 1000", "", {}, "Illegal Address"},
    {"pushs_negative_length", ".word 12, -3", "", {}, "Illegal Address"},
    {"never_ending_loop", "L: jmp L", "", {}, "Instruction Limit Exceeded"},
};
// Rows with raw words depend on exact placement. In operand_past_memory the first three opcodes
// share word 0, their operands fill words 1 and 2, and the jump distance sits at word 4: 4 + 59 is
// 63, the word just set to 11. That push would need its operand from word 64.
INSTANTIATE_TEST_SUITE_P(RunTimeFaults, OpcodeTable, ::testing::ValuesIn(kRunTimeFaults),
                         [](const auto& i) { return std::string(i.param.name); });

// The opcode set as the compiled scripts use it: each byte's inline operands and its stack
// picture (top on the right; "or" separates the outcomes of a conditional jump), written out
// here so that the interpreter and the assembler, which share one table, are held to it.
struct OpcodeShape {
  int code;
  const char* operands;  // "off" a jump distance, "k" a value, "skip act mask", "string"
  const char* stack;     // "before -> after[, or before -> after]"
};
// Where outcomes differ, the larger result is what gets compared: code 29 keeps its word or drops
// it and counts as one pushed. Only the number of words matters, not their letters, and an empty
// picture means no pops and no pushes.
const OpcodeShape kOpcodeShapes[] = {
    {0, "", ""},
    {1, "", ""},
    {2, "off", ""},
    {3, "off", "c ->"},
    {4, "", "v cur lim -> v cur lim"},
    {5, "off", "v cur lim -> v cur lim, or v cur lim ->"},
    {6, "skip act mask", ""},
    {7, "", ""},
    {8, "", ""},
    {9, "", "x ->"},
    {10, "", "x -> x x"},
    {11, "k", "-> k"},
    {12, "string", "-> s"},
    {13, "", "i -> m"},
    {14, "", "x i ->"},
    {15, "", "i -> a b c"},
    {16, "", "x y z i ->"},
    {17, "", "a b -> r"},
    {18, "", "a b -> r"},
    {19, "", "a b -> r"},
    {20, "", "a b -> r"},
    {21, "", "a b -> r"},
    {22, "", "a b -> r"},
    {23, "", "a b -> r"},
    {24, "", "a b -> r"},
    {25, "", "a b -> r"},
    {26, "", "a b -> r"},
    {27, "", "a -> r"},
    {28, "", "a -> r"},
    {29, "off", "c -> c, or c ->"},
    {30, "off", "c -> c, or c ->"},
    {31, "", "x y z u t s -> id"},
    {32, "", "x y z u t k -> id"},
    {33, "", "a b k c m -> r"},
    {34, "", "o m n -> o"},
    {35, "", "o k -> o"},
    {36, "", "o b -> o"},
    {37, "", "o b t -> o"},
    {38, "", "o t v -> o"},
    {39, "", "o v -> o"},
    {40, "", "o v -> o"},
    {41, "", "o v -> o"},
    {42, "", "o v -> o"},
    {43, "", "o v -> o"},
    {44, "", "o v -> o"},
    {45, "", "o v -> o"},
    {46, "", "o -> r"},
    {47, "", "o -> r"},
    {48, "", "o -> r"},
    {49, "", "k ->"},
    {50, "", "o -> b"},
    {51, "", "o ->"},
    {52, "", "o ->"},
    {53, "", "x y z o a b ->"},
    {54, "k", "n -> k' 0"},
    {55, "", "k i x y z -> k i+1"},
    {56, "", "k n -> x y z"},
    {57, "", "-> g"},
    {58, "", "g v -> g"},
    {59, "", "g n -> x"},
    {60, "", "g -> size"},
    {61, "", "v o ->"},
    {62, "", "-> b"},
    {63, "", "-> b"},
    {64, "", "o a -> b"},
    {65, "", "o a -> b"},
    {66, "", "o v -> b"},
    {67, "", "o v -> b"},
    {68, "", "o v -> b"},
    {69, "", "o -> b"},
    {70, "", "o n -> b"},
    {71, "", "-> b"},
    {72, "", "a c -> b"},
    {73, "", "a c -> b"},
    {74, "", "a c -> b"},
    {75, "", "o r x y z -> b"},
    {76, "", "a r c -> b"},
    {77, "", "t k v r x y z -> b"},
    {78, "", "t k v r o -> b"},
    {79, "", "i -> b"},
    {80, "", "k -> b"},
    {81, "", "k -> b"},
    {82, "", "i -> b"},
    {83, "", "h ->"},
    {84, "", "s ->"},
    {85, "", "v ->"},
    {86, "", ""},
    {87, "", "o ->"},
    {88, "", "k s ->"},
    {89, "", "k ->"},
    {90, "", "k s ->"},
    {91, "", "o ->"},
    {92, "", "s ->"},
    {93, "", "h ->"},
    {94, "", "h ->"},
    {95, "", "t i ->"},
    {96, "", "i ->"},
    {97, "", "s -> v"},
    {98, "", "v s ->"},
    {99, "", "a b c d -> a"},
    {100, "", "o v -> b"},
    {101, "", "s i ->"},
    {102, "", "i ->"},
    {103, "", "w s i ->"},
    {104, "", ""},
    {105, "", "f n ->"},
};

// Words before the first arrow, and the most words any outcome leaves.
std::pair<int, int> PopsAndPushes(const std::string& picture) {
  // Without this exit the loop would not run and the pops would come back as -1.
  if (picture.empty()) return {0, 0};
  auto count = [](const std::string& words) {
    std::istringstream in(words);
    int n = 0;
    for (std::string w; in >> w;) n += w != "," && w != "or";
    return n;
  };
  int pops = -1, pushes = 0;
  size_t start = 0;
  while (start < picture.size()) {
    size_t end = picture.find(", or ", start);
    const std::string outcome = picture.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t arrow = outcome.find("->");
    // The pops come from the first outcome alone, since the operands are the same whichever way
    // the opcode ends.
    if (pops < 0) pops = count(outcome.substr(0, arrow));
    // Skips the two characters of the arrow. For code 5 one outcome keeps three words and the
    // other none, so the result is 3 pops and 3 pushes.
    pushes = std::max(pushes, count(outcome.substr(arrow + 2)));
    if (end == std::string::npos) break;
    start = end + 5;
  }
  return {pops, pushes};
}

TEST(OpcodeSet, EveryByteHasTheOperandsAndStackOfTheTable) {
  using script::OperandKind;
  // Fatal, as a missing or surplus row would make the loop prove less than the whole set; the rows
  // cover codes 0 to 105.
  ASSERT_EQ(std::size(kOpcodeShapes), size_t(script::kOpcodeCount));
  for (const OpcodeShape& shape : kOpcodeShapes) {
    SCOPED_TRACE("opcode " + std::to_string(shape.code));
    const script::OpcodeInfo& row = script::Opcode(uint8_t(shape.code));
    EXPECT_FALSE(row.mnemonic.empty());
    const std::string operands = shape.operands;
    // Anything other than the four texts tested here counts as a handler, so a misspelt operand
    // text would be compared as one.
    const OperandKind kind = operands.empty()        ? OperandKind::None
                             : operands == "off"     ? OperandKind::Jump
                             : operands == "string"  ? OperandKind::String
                             : operands == "k"       ? OperandKind::Value
                                                     : OperandKind::Handler;
    EXPECT_EQ(row.operands, kind);
    // A string counts as one word, its length; the text after it varies and is not part of the
    // fixed size. A handler has three: skip, act and mask.
    const int words = kind == OperandKind::None ? 0 : kind == OperandKind::Handler ? 3 : 1;
    EXPECT_EQ(row.operandWords, words);
    const auto [pops, pushes] = PopsAndPushes(shape.stack);
    EXPECT_EQ(row.pops, pops) << shape.stack;
    EXPECT_EQ(row.pushes, pushes) << shape.stack;
  }
  // An empty mnemonic marks an undefined byte, so the lookup has to answer for 106 to 255 as well.
  for (int code = script::kOpcodeCount; code < 256; ++code) EXPECT_TRUE(script::Opcode(uint8_t(code)).mnemonic.empty());
}

// The comparisons and arithmetic by their bytes, without the assembler's mnemonics: one code
// word holds push, push and the operation, the two constants follow.
TEST(OpcodeSet, ArithmeticBytesDoWhatTheTableSays) {
  // With 7 and 3 the four arithmetic codes give 10, 4, 21 and 2, so swapped codes fail, and 4
  // rather than -4 shows that the first push is the left operand. Codes 27 and 28 change only the
  // 3 on top.
  struct Case {
    int code;
    std::vector<int32_t> stack;  // after push 7, push 3 and the operation
  } cases[] = {{17, {0}},  {18, {1}}, {19, {0}},     {20, {1}},     {21, {0}},    {22, {1}},
               {23, {10}}, {24, {4}}, {25, {21}},    {26, {2}},     {27, {7, -3}}, {28, {7, 0}}};
  for (const Case& c : cases) {
    RecordingScript s;
    // The shift binds tighter than the or, so code 23 gives 0x170B0B: push, push, then the
    // operation. The top byte stays 0, an opcode with no operands and no stack effect, and
    // execution goes on at word 3, behind the constants.
    const std::string source = ".stack 8\n.memory 16\n.word " + std::to_string(0x0B0B | c.code << 16) + ", 7, 3\nend\n";
    std::string error;
    ASSERT_TRUE(s.Load(source, &error)) << error;
    s.Reset();
    s.ScriptRun(0);
    EXPECT_FALSE(s.IsStopped()) << c.code << ": " << s.GetError();
    EXPECT_EQ(s.StackContents(), c.stack) << "opcode " << c.code;
  }
}

// Five texts of 30 characters make 150. Four fill 120 places, the fifth adds only its first 7, and
// the rest is dropped without stopping the script.
TEST(ScriptRun, TextBufferHoldsAtMost127Characters) {
  RecordingScript s;
  std::string source = ".stack 8\n.memory 200\n";
  for (int i = 0; i < 5; ++i) source += "pushs \"" + std::string(30, char('a' + i)) + "\"\ntext\n";
  source += "end\n";
  ASSERT_TRUE(s.Load(source));
  s.Reset();
  s.ScriptRun(0);
  ASSERT_FALSE(s.IsStopped()) << s.GetError();
  const std::string text = s.TextBuffer();
  ASSERT_EQ(text.size(), 127u);
  EXPECT_EQ(text.substr(120), std::string(7, 'e'));
}

// A fault outlasts further ScriptRun calls, whatever word they start at, until Reset clears both
// the stopped state and the text. A request made by one of those runs would appear in calls.
TEST(ScriptRun, StoppedScriptRunsNothingUntilReset) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(".stack 4\npush 1\npush 0\ndiv\nend\nvictory\nend\n"));
  s.Reset();
  s.ScriptRun(0);
  ASSERT_STREQ(s.GetError(), "Division by Zero");
  s.ScriptRun(0);  // any later run returns at once
  s.ScriptRun(5);
  EXPECT_TRUE(s.calls.empty());
  s.Reset();
  EXPECT_FALSE(s.IsStopped());
  EXPECT_EQ(s.GetError(), nullptr);
}

// The first run finds -1, takes slot 0 and writes 0 over the operand in script memory. After the
// second run there must still be one path; if it appended again, PathCount would be 2 and a script
// run repeatedly would keep adding paths.
TEST(ScriptRun, NewPathOperandMinusOneReusesItsSlotOnTheSecondRun) {
  RecordingScript s;
  ASSERT_TRUE(s.Load(".stack 8\npush 2\nnewpath -1\nend\n"));
  for (int run = 0; run < 2; ++run) {
    s.Reset();
    s.ScriptRun(0);
  }
  EXPECT_EQ(s.PathCount(), 1u);
  EXPECT_EQ(s.Path(0).size(), 2u);
}

}  // namespace
