// The opcode set of the mission script machine: one row per opcode byte, shared by the
// interpreter (stack checks before an opcode runs) and the assembler (mnemonics, operands).
#pragma once
#include <cstdint>
#include <string_view>

namespace script {

// What the inline operand words of an opcode are.
enum class OperandKind : uint8_t {
  None,     // no inline operand
  Value,    // plain words (constants, path slots, masks)
  Jump,     // one word, a jump distance relative to the operand's own address
  Handler,  // three words: skip distance, action distance, event mask
  String,   // a length word followed by the string bytes and a zero
};

struct OpcodeInfo {
  uint8_t code;
  std::string_view mnemonic;  // empty: not an opcode (the byte is reported as invalid)
  OperandKind operands;
  uint8_t operandWords;  // inline words read (for String: the length word only)
  uint8_t pops;          // stack words the opcode needs on entry
  uint8_t pushes;        // stack words present for it on exit at most (checked as room)
  bool endsWord;         // changes the flow: the assembler closes the code word after it
};

constexpr int kOpcodeCount = 106;

// The row of an opcode byte; bytes past the table give a row with an empty mnemonic.
const OpcodeInfo& Opcode(uint8_t code);

// The opcode byte for a mnemonic, or -1.
int OpcodeByMnemonic(std::string_view mnemonic);

}  // namespace script
