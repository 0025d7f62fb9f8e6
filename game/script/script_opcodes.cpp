/*
 * Holds the opcode table as compile-time data and looks it up both ways: by byte through a direct
 * index, by mnemonic through a search. The index works only while each row stands at its own code,
 * which a static_assert proves at build time. The pops and pushes columns describe the stack on
 * entry and exit, not the net change: dup has 1 and 2, so it needs one word present and room for
 * one more, while loopstart has 3 and 3 and leaves the depth as it was.
 */
#include "game/script/script_opcodes.h"

#include <array>

namespace script {
namespace {

using K = OperandKind;

// code, mnemonic, operands, operand words, pops, pushes, ends the code word
constexpr std::array<OpcodeInfo, kOpcodeCount> kOpcodes = {{
    {0, "nop", K::None, 0, 0, 0, false},
    {1, "end", K::None, 0, 0, 0, true},
    {2, "jmp", K::Jump, 1, 0, 0, true},
    {3, "jz", K::Jump, 1, 1, 0, true},
    {4, "loopstart", K::None, 0, 3, 3, false},
    {5, "loopstep", K::Jump, 1, 3, 3, true},
    {6, "handler", K::Handler, 3, 0, 0, true},
    {7, "defeat", K::None, 0, 0, 0, false},
    {8, "victory", K::None, 0, 0, 0, false},
    {9, "drop", K::None, 0, 1, 0, false},
    {10, "dup", K::None, 0, 1, 2, false},
    {11, "push", K::Value, 1, 0, 1, false},
    {12, "pushs", K::String, 1, 0, 1, false},
    {13, "load", K::None, 0, 1, 1, false},
    {14, "store", K::None, 0, 2, 0, false},
    {15, "load3", K::None, 0, 1, 3, false},
    {16, "store3", K::None, 0, 4, 0, false},
    {17, "eq", K::None, 0, 2, 1, false},
    {18, "gt", K::None, 0, 2, 1, false},
    {19, "lt", K::None, 0, 2, 1, false},
    {20, "ge", K::None, 0, 2, 1, false},
    {21, "le", K::None, 0, 2, 1, false},
    {22, "ne", K::None, 0, 2, 1, false},
    {23, "add", K::None, 0, 2, 1, false},
    {24, "sub", K::None, 0, 2, 1, false},
    {25, "mul", K::None, 0, 2, 1, false},
    {26, "div", K::None, 0, 2, 1, false},
    {27, "neg", K::None, 0, 1, 1, false},
    {28, "not", K::None, 0, 1, 1, false},
    {29, "andjmp", K::Jump, 1, 1, 1, true},
    {30, "orjmp", K::Jump, 1, 1, 1, true},
    {31, "createpod", K::None, 0, 6, 1, false},
    {32, "create", K::None, 0, 6, 1, false},
    {33, "meshcmd", K::None, 0, 5, 1, false},
    {34, "addmod", K::None, 0, 3, 1, false},
    {35, "setpath", K::None, 0, 2, 1, false},
    {36, "setbehave", K::None, 0, 2, 1, false},
    {37, "setbehavet", K::None, 0, 3, 1, false},
    {38, "settrait", K::None, 0, 3, 1, false},
    {39, "setaware", K::None, 0, 2, 1, false},
    {40, "setfirectl", K::None, 0, 2, 1, false},
    {41, "setheading", K::None, 0, 2, 1, false},
    {42, "sethull", K::None, 0, 2, 1, false},
    {43, "setshield", K::None, 0, 2, 1, false},
    {44, "setpower", K::None, 0, 2, 1, false},
    {45, "req35", K::None, 0, 2, 1, false},
    {46, "hull", K::None, 0, 1, 1, false},
    {47, "shield", K::None, 0, 1, 1, false},
    {48, "power", K::None, 0, 1, 1, false},
    {49, "setspawnpath", K::None, 0, 1, 0, false},
    {50, "exists", K::None, 0, 1, 1, false},
    {51, "explode", K::None, 0, 1, 0, false},
    {52, "remove", K::None, 0, 1, 0, false},
    {53, "layrequest", K::None, 0, 6, 0, false},
    {54, "newpath", K::Value, 1, 1, 2, false},
    {55, "pathpoint", K::None, 0, 5, 2, false},
    {56, "getpathpoint", K::None, 0, 2, 3, false},
    {57, "newgroup", K::None, 0, 0, 1, false},
    {58, "addgroup", K::None, 0, 2, 1, false},
    {59, "groupmember", K::None, 0, 2, 1, false},
    {60, "groupsize", K::None, 0, 1, 1, false},
    {61, "notifywhen", K::None, 0, 2, 0, false},
    {62, "isstart", K::None, 0, 0, 1, false},
    {63, "istick", K::None, 0, 0, 1, false},
    {64, "isdestroyed", K::None, 0, 2, 1, false},
    {65, "isdamaged", K::None, 0, 2, 1, false},
    {66, "isactivated", K::None, 0, 2, 1, false},
    {67, "ispickedup", K::None, 0, 2, 1, false},
    {68, "isdropped", K::None, 0, 2, 1, false},
    {69, "ispathend", K::None, 0, 1, 1, false},
    {70, "ispathpoint", K::None, 0, 2, 1, false},
    {71, "isdebugkey", K::None, 0, 0, 1, false},
    {72, "los", K::None, 0, 2, 1, false},
    {73, "query43", K::None, 0, 2, 1, false},
    {74, "query44", K::None, 0, 2, 1, false},
    {75, "nearpos", K::None, 0, 5, 1, false},
    {76, "nearobj", K::None, 0, 3, 1, false},
    {77, "findnearpos", K::None, 0, 7, 1, false},
    {78, "findnearobj", K::None, 0, 5, 1, false},
    {79, "timerdone", K::None, 0, 1, 1, false},
    {80, "soundstarted", K::None, 0, 1, 1, false},
    {81, "soundfinished", K::None, 0, 1, 1, false},
    {82, "menuchosen", K::None, 0, 1, 1, false},
    {83, "settime", K::None, 0, 1, 0, false},
    {84, "text", K::None, 0, 1, 0, false},
    {85, "textnum", K::None, 0, 1, 0, false},
    {86, "showmsg", K::None, 0, 0, 0, false},
    {87, "radiomsg", K::None, 0, 1, 0, false},
    {88, "queuesound", K::None, 0, 2, 0, false},
    {89, "unqueuesound", K::None, 0, 1, 0, false},
    {90, "playsound", K::None, 0, 2, 0, false},
    {91, "focus", K::None, 0, 1, 0, false},
    {92, "config", K::None, 0, 1, 0, false},
    {93, "enable", K::None, 0, 1, 0, false},
    {94, "disable", K::None, 0, 1, 0, false},
    {95, "starttimer", K::None, 0, 2, 0, false},
    {96, "stoptimer", K::None, 0, 1, 0, false},
    {97, "getglobal", K::None, 0, 1, 1, false},
    {98, "setglobal", K::None, 0, 2, 0, false},
    {99, "addinv", K::None, 0, 4, 1, false},
    {100, "query51", K::None, 0, 2, 1, false},
    {101, "addmenu", K::None, 0, 2, 0, false},
    {102, "removemenu", K::None, 0, 1, 0, false},
    {103, "addmenuvalue", K::None, 0, 3, 0, false},
    {104, "death", K::None, 0, 0, 0, false},
    {105, "secondary", K::None, 0, 2, 0, false},
}};

// Compares each row's code with its position. It also catches a row that is missing at the end:
// std::array fills the unlisted tail with zeroed rows, and their code 0 does not match an index
// such as 105. A row left out in the middle shifts the later ones, so the first shifted row fails.
constexpr bool RowsInOrder() {
  for (int i = 0; i < kOpcodeCount; ++i)
    if (kOpcodes[i].code != i) return false;
  return true;
}
// Opcode indexes by the byte without comparing codes, so a misplaced row would silently give one
// opcode the stack counts and operands of another.
static_assert(RowsInOrder(), "opcode rows must stand at their own code");

}  // namespace

// Never fails: bytes 106..255 all get the same substitute row. The reference points to static
// storage, so callers may keep it.
const OpcodeInfo& Opcode(uint8_t code) {
  // Its code is 0, the same as nop, so only the empty mnemonic tells an invalid byte from a real
  // row. With endsWord set, a caller that goes on until a row ends the code word stops here too.
  static constexpr OpcodeInfo kInvalid{0, {}, K::None, 0, 0, 0, true};
  return code < kOpcodeCount ? kOpcodes[code] : kInvalid;
}

// Compares whole strings and their case: "push" gives 11 and does not match "pushs", and "JMP"
// gives -1. The result is an int so that -1 stays apart from the codes 0..105; test it before
// narrowing, since as a uint8_t it becomes 255.
int OpcodeByMnemonic(std::string_view mnemonic) {
  for (const OpcodeInfo& row : kOpcodes)
    if (row.mnemonic == mnemonic) return row.code;
  return -1;
}

}  // namespace script
