/*
 * Assembles script text into a header followed by an image of 32-bit words. Run cuts the source
 * into lines, Tokenize splits each one, and Statement records labels and passes the rest to
 * Directive or Op. Opcodes wait in m_pending until up to four share one code word, which Flush
 * appends with their operands. Label references stay symbolic until the last line has been read,
 * then Run resolves them and writes the bytes. The first error is kept and stops the work.
 */
#include "tools/vkxasm/vkxasm.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "game/script/script_opcodes.h"

namespace vkxasm {
namespace {

using script::OperandKind;

constexpr uint32_t kMagic = 0x564B3258;  // "X2KV"
constexpr uint32_t kVersion = 288;

// The quoted flag keeps the string "5" apart from the number 5, and lets an empty string count as
// a token.
struct Token {
  std::string text;
  bool quoted = false;
};

// One word of the image: a number, or a label reference resolved at the end.
struct Word {
  // For a label reference this holds the offset, such as 4 in "table+4", until the address is
  // added.
  int32_t value = 0;
  // Empty once and for all in a plain number, which resolving then leaves alone.
  std::string label;
  bool relative = false;  // label address minus this word's address
  // Kept because an undefined label is noticed only after the last line.
  int line = 0;
};

// An opcode waiting for its code word to fill; its operands cannot be placed before that word is.
struct PendingOp {
  uint8_t code;
  std::vector<Word> operands;
};

class Assembler {
 public:
  Assembly Run(std::string_view source);

 private:
  // Only the first message is kept, so a caller may add a vaguer one without hiding the cause.
  // Returning false lets callers fail in one statement.
  bool Fail(const std::string& message) {
    if (m_error.empty()) m_error = "line " + std::to_string(m_line) + ": " + message;
    return false;
  }
  bool Tokenize(std::string_view line, std::vector<Token>& tokens);
  bool Statement(std::vector<Token> tokens);
  bool Directive(const std::string& name, const std::vector<Token>& args);
  bool Op(int code, const std::vector<Token>& args);
  bool ParseWord(const Token& token, bool relative, Word& word);
  void Flush();
  static void StringWords(const std::string& text, std::vector<Word>& out);

  int m_line = 0;
  std::string m_error;
  // A word's index here is its address, the unit in which labels and jumps are counted.
  std::vector<Word> m_image;
  std::vector<PendingOp> m_pending;
  std::map<std::string, int32_t> m_labels;
  std::map<std::string, int> m_labelLines;
  uint32_t m_stack = 256;
  // When unset, the memory size is that of the image.
  std::optional<uint32_t> m_memory;
  std::string m_strings[3];
  uint32_t m_values[3] = {0, 0, 0};
  // Held as tokens until the source ends; a later .slots replaces an earlier one.
  std::optional<std::vector<Token>> m_slots;
  int m_slotsLine = 0;
};

// Returns nothing for text that is not a number, which lets ParseWord go on to try it as a label.
std::optional<int64_t> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  // strtoull would accept blanks or a second sign, so a digit is required right here.
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  // Base 0 reads "0x10" as 16 and "010" as octal 8.
  unsigned long long v = std::strtoull(text.c_str() + i, &end, 0);
  if (*end != 0) return std::nullopt;
  // Huge values are cut to 2^40, still too large for Fits32, so the caller reports a range error
  // and the negation below cannot overflow.
  if (errno == ERANGE || v > (1ull << 40)) v = 1ull << 40;  // out of range either way
  return negative ? -int64_t(v) : int64_t(v);
}

// Takes both signed and unsigned spellings of a word: -1 and 0xFFFFFFFF give the same bits.
bool Fits32(int64_t v) { return v >= -2147483648LL && v <= 0xFFFFFFFFLL; }

bool IsLabelName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_' || s[0] == '.'))
    return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return true;
}

// Splits one line at blanks and commas, which are interchangeable. A ';' or '#' ends the line
// unless it stands inside a string.
bool Assembler::Tokenize(std::string_view line, std::vector<Token>& tokens) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ';' || c == '#') break;
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
      continue;
    }
    Token token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char ch = line[i++];
        if (ch == '"') {
          closed = true;
          break;
        }
        if (ch == '\\') {
          // A backslash as the last character leaves the string open, and it is reported as
          // unterminated.
          if (i >= line.size()) break;
          const char e = line[i++];
          switch (e) {
            case 'n': ch = '\n'; break;
            case 't': ch = '\t'; break;
            case 'r': ch = '\r'; break;
            case '\\': ch = '\\'; break;
            case '"': ch = '"'; break;
            case 'x': {
              // Exactly two hex digits belong to the escape, so "\x414" is 'A' followed by '4'.
              if (i + 2 > line.size() || !std::isxdigit(static_cast<unsigned char>(line[i])) ||
                  !std::isxdigit(static_cast<unsigned char>(line[i + 1])))
                return Fail("bad \\x escape");
              ch = char(std::strtol(std::string(line.substr(i, 2)).c_str(), nullptr, 16));
              i += 2;
              break;
            }
            default:
              return Fail(std::string("unknown escape \\") + e);
          }
        }
        // Strings end with a zero in the image, so one inside would cut them short. Testing after
        // the escapes also catches "\x00".
        if (ch == 0) return Fail("a string cannot hold a zero byte");
        token.text.push_back(ch);
      }
      if (!closed) return Fail("unterminated string");
    } else {
      // The current character is none of these delimiters, so at least one is consumed and the
      // outer loop moves on.
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
             line[i] != ',' && line[i] != ';' && line[i] != '#' && line[i] != '"')
        token.text.push_back(line[i++]);
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// "label", "label+N", "label-N" or a number.
bool Assembler::ParseWord(const Token& token, bool relative, Word& word) {
  word = Word{};
  word.line = m_line;
  word.relative = relative;
  if (token.quoted) return Fail("a string is not a word: \"" + token.text + "\"");
  if (auto n = ParseNumber(token.text)) {
    if (!Fits32(*n)) return Fail("number out of range: " + token.text);
    if (relative) return Fail("a jump needs a label, not a number: " + token.text);
    // Going through unsigned wraps the upper half: 4294967295 is stored as -1.
    word.value = int32_t(uint32_t(uint64_t(*n)));
    return true;
  }
  std::string name = token.text;
  // The search skips the first character, so a sign is only taken as the start of an offset after
  // a name. "loop-2" becomes label "loop" with value -2.
  const size_t sign = name.find_first_of("+-", 1);
  if (sign != std::string::npos) {
    auto n = ParseNumber(name.substr(sign));
    if (!n || !Fits32(*n)) return Fail("bad offset in " + token.text);
    word.value = int32_t(*n);
    name.resize(sign);
  }
  if (!IsLabelName(name)) return Fail("not a number or label: " + token.text);
  word.label = name;
  return true;
}

// The zero may need a word of its own: "abc" fits in one word, 0x00636261, while "abcd" takes two.
void Assembler::StringWords(const std::string& text, std::vector<Word>& out) {
  // The bytes and a zero, four to a word from the lowest byte up.
  const size_t words = (text.size() + 4) / 4;
  for (size_t w = 0; w < words; ++w) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) {
      const size_t i = w * 4 + b;
      // The cast to an unsigned byte stops characters above 127 from spreading sign bits into the
      // rest of the word.
      if (i < text.size()) v |= uint32_t(uint8_t(text[i])) << (8 * b);
    }
    Word word;
    word.value = int32_t(v);
    out.push_back(word);
  }
}

// Closes the current group: one code word with the first opcode in its lowest byte, then all
// operands in opcode order. Codes 5 and 9 give 0x00000905, with unused bytes left zero. An empty
// group adds nothing, so repeated calls are harmless.
void Assembler::Flush() {
  if (m_pending.empty()) return;
  uint32_t code = 0;
  for (size_t i = 0; i < m_pending.size(); ++i) code |= uint32_t(m_pending[i].code) << (8 * i);
  Word codeWord;
  codeWord.value = int32_t(code);
  m_image.push_back(codeWord);
  for (PendingOp& op : m_pending)
    for (Word& w : op.operands) m_image.push_back(std::move(w));
  m_pending.clear();
}

bool Assembler::Op(int code, const std::vector<Token>& args) {
  const script::OpcodeInfo& info = script::Opcode(uint8_t(code));
  PendingOp op{uint8_t(code), {}};
  const std::string name(info.mnemonic);
  switch (info.operands) {
    case OperandKind::None:
      if (!args.empty()) return Fail(name + " takes no operand");
      break;
    case OperandKind::Value:
    case OperandKind::Jump: {
      if (args.size() != 1) return Fail(name + " takes one operand");
      Word w;
      // Jump operands are parsed as relative, which makes a label compulsory.
      if (!ParseWord(args[0], info.operands == OperandKind::Jump, w)) return false;
      op.operands.push_back(w);
      break;
    }
    case OperandKind::Handler: {
      // handler <end label> <action label> <event mask>
      if (args.size() != 3) return Fail("handler takes an end label, an action label and a mask");
      // Both labels are relative, each to its own operand word, so the two distances are measured
      // from different addresses.
      Word skip, act, mask;
      if (!ParseWord(args[0], true, skip) || !ParseWord(args[1], true, act) ||
          !ParseWord(args[2], false, mask))
        return false;
      op.operands = {skip, act, mask};
      break;
    }
    case OperandKind::String: {
      if (args.size() != 1 || !args[0].quoted) return Fail(name + " takes one quoted string");
      Word length;
      // The length counts the text's bytes without the closing zero or padding.
      length.value = int32_t(args[0].text.size());
      op.operands.push_back(length);
      StringWords(args[0].text, op.operands);
      break;
    }
  }
  // A code word has room for four opcodes, so a fifth first closes the group.
  if (m_pending.size() == 4) Flush();
  m_pending.push_back(std::move(op));
  // Some opcodes must be the last in their word; the next one then starts a new word.
  if (info.endsWord) Flush();
  return true;
}

// Directives that only set header values return early and leave an open opcode group alone. Those
// that place data come after the flush, so their words cannot land between opcodes and their
// operands.
bool Assembler::Directive(const std::string& name, const std::vector<Token>& args) {
  auto number = [&](const Token& t, uint32_t& out) {
    auto n = ParseNumber(t.text);
    if (t.quoted || !n || *n < 0 || *n > 0xFFFFFFFFLL) return Fail("bad number: " + t.text);
    out = uint32_t(*n);
    return true;
  };
  auto text = [&](int index) {
    if (args.size() != 1 || !args[0].quoted) return Fail(name + " takes one quoted string");
    m_strings[index] = args[0].text;
    return true;
  };
  if (name == ".stack") return args.size() == 1 ? number(args[0], m_stack) : Fail(".stack takes a size");
  if (name == ".memory") {
    uint32_t n = 0;
    if (args.size() != 1 || !number(args[0], n)) return Fail(".memory takes a size");
    m_memory = n;
    return true;
  }
  if (name == ".name") return text(0);
  if (name == ".description") return text(1);
  if (name == ".note") return text(2);
  if (name == ".values") {
    if (args.size() != 3) return Fail(".values takes three numbers");
    for (int i = 0; i < 3; ++i) {
      auto n = ParseNumber(args[size_t(i)].text);
      // Unlike the number helper, this allows negative values, stored as their 32-bit pattern.
      if (args[size_t(i)].quoted || !n || !Fits32(*n)) return Fail("bad number: " + args[size_t(i)].text);
      m_values[i] = uint32_t(uint64_t(*n));
    }
    return true;
  }
  if (name == ".team" || name == ".maptype") {
    // Header value A is the player's team, B the map type.
    uint32_t n = 0;
    if (args.size() != 1 || !number(args[0], n)) return Fail(name + " takes a number");
    // These write the same fields as .values, so whichever comes later in the source wins.
    m_values[name == ".team" ? 0 : 1] = n;
    return true;
  }
  if (name == ".slots") {
    if (args.size() != 4) return Fail(".slots takes four words (labels or numbers)");
    m_slots = args;
    m_slotsLine = m_line;
    return true;
  }
  // Data: placed in words of their own.
  Flush();
  if (name == ".word") {
    if (args.empty()) return Fail(".word takes at least one word");
    for (const Token& t : args) {
      Word w;
      if (!ParseWord(t, false, w)) return false;
      // A label here becomes an absolute address, unlike in a jump.
      m_image.push_back(w);
    }
    return true;
  }
  if (name == ".zero") {
    uint32_t n = 0;
    // The cap of 4194304 words keeps a mistyped count from demanding a huge image.
    if (args.size() != 1 || !number(args[0], n) || n > (1u << 22)) return Fail(".zero takes a count");
    m_image.resize(m_image.size() + n);
    return true;
  }
  if (name == ".string" || name == ".pstring") {
    if (args.size() != 1 || !args[0].quoted) return Fail(name + " takes one quoted string");
    if (name == ".pstring") {
      Word length;
      length.value = int32_t(args[0].text.size());
      // The byte length goes in front of the same words that .string would place.
      m_image.push_back(length);
    }
    StringWords(args[0].text, m_image);
    return true;
  }
  return Fail("unknown directive " + name);
}

bool Assembler::Statement(std::vector<Token> tokens) {
  // Several labels may stand before one statement, all naming the same address. A lone ":" is not
  // taken as a label.
  while (!tokens.empty() && !tokens[0].quoted && tokens[0].text.size() > 1 &&
         tokens[0].text.back() == ':') {
    const std::string label = tokens[0].text.substr(0, tokens[0].text.size() - 1);
    // A leading dot is refused because such a word would read as a directive.
    if (!IsLabelName(label) || label[0] == '.') return Fail("bad label name: " + label);
    if (m_labels.count(label))
      return Fail("label " + label + " already defined on line " + std::to_string(m_labelLines[label]));
    Flush();  // a label names the start of a word
    m_labels[label] = int32_t(m_image.size());
    m_labelLines[label] = m_line;
    tokens.erase(tokens.begin());
  }
  if (tokens.empty()) return true;
  if (tokens[0].quoted) return Fail("a line starts with an opcode, a directive or a label");
  const std::string head = tokens[0].text;
  const std::vector<Token> args(tokens.begin() + 1, tokens.end());
  if (head[0] == '.') return Directive(head, args);
  const int code = script::OpcodeByMnemonic(head);
  if (code < 0) return Fail("unknown opcode " + head);
  return Op(code, args);
}

Assembly Assembler::Run(std::string_view source) {
  Assembly result;
  size_t pos = 0;
  // The <= takes in a last line without a newline; once pos has passed the end the loop stops.
  while (pos <= source.size() && m_error.empty()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++m_line;
    std::vector<Token> tokens;
    // The result can be ignored, since a failure sets m_error and that ends the loop.
    if (Tokenize(line, tokens)) Statement(std::move(tokens));
    pos = end + 1;
  }
  // The last group may still be open, and the image size must be final before the slots are
  // placed.
  Flush();

  // Without .slots the four reserved slots get words of their own at the end of the image.
  std::vector<Word> slotWords;
  if (m_error.empty()) {
    if (m_slots) {
      // Errors in the slot words then name the .slots line rather than the last line of the
      // source.
      m_line = m_slotsLine;
      for (const Token& t : *m_slots) {
        Word w;
        if (!ParseWord(t, false, w)) break;
        slotWords.push_back(w);
      }
    } else {
      for (int i = 0; i < 4; ++i) {
        Word w;
        // Each slot points at the zero word appended just after: an image of 10 words gives slots
        // 10 to 13 and grows to 14.
        w.value = int32_t(m_image.size());
        slotWords.push_back(w);
        m_image.push_back(Word{});
      }
    }
  }
  auto resolve = [&](Word& w, int64_t address) {
    if (w.label.empty()) return true;
    m_line = w.line;
    auto it = m_labels.find(w.label);
    if (it == m_labels.end()) return Fail("undefined label " + w.label);
    // A label at word 20 used by a jump operand at word 12 gives 20 - 12 = 8; as a plain word it
    // gives 20. Any offset is already in value.
    w.value = int32_t(int64_t(it->second) + w.value - (w.relative ? address : 0));
    return true;
  };
  for (size_t i = 0; i < m_image.size() && m_error.empty(); ++i) resolve(m_image[i], int64_t(i));
  // Slot words are never relative, so the address passed here does not matter.
  for (Word& w : slotWords)
    if (m_error.empty()) resolve(w, 0);

  // Taken after the default slots are added, so their four words count towards the image.
  const uint32_t initial = uint32_t(m_image.size());
  const uint32_t memory = m_memory.value_or(initial);
  if (m_error.empty() && memory < initial) {
    m_line = 0;
    // Set directly, so the message carries no line number.
    m_error = ".memory " + std::to_string(memory) + " is smaller than the " +
              std::to_string(initial) + " words of the image";
  }
  if (!m_error.empty()) {
    result.error = m_error;
    return result;
  }

  auto u32 = [&](uint32_t v) {
    for (int b = 0; b < 4; ++b) result.bytes.push_back(uint8_t(v >> (8 * b)));
  };
  u32(kMagic);
  u32(kVersion);
  u32(m_stack);
  u32(memory);
  u32(initial);
  // Each header string is its byte length and then the bare bytes, with no padding, so what
  // follows need not start on a multiple of four.
  for (const std::string& s : m_strings) {
    u32(uint32_t(s.size()));
    result.bytes.insert(result.bytes.end(), s.begin(), s.end());
  }
  for (uint32_t v : m_values) u32(v);
  for (const Word& w : slotWords) u32(uint32_t(w.value));
  for (const Word& w : m_image) {
    u32(uint32_t(w.value));
    result.image.push_back(w.value);
  }
  result.labels = m_labels;
  // Reached only without an error; on failure the caller gets ok unset and no bytes.
  result.ok = true;
  return result;
}

}  // namespace

// Each call gets a fresh Assembler, so labels and settings do not carry over between sources.
Assembly Assemble(std::string_view source) { return Assembler().Run(source); }

}  // namespace vkxasm
