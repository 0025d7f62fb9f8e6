/*
 * Converts module rows to and from fixed-column text, with one column table giving the positions
 * for both directions. Writing places each field on a growing line, so fields must be put in
 * column order; reading slices a line by the same positions. The reader walks a text buffer line
 * by line and hands each data line to the row parser.
 */
#include "common/modules_table.h"

#include <climits>
#include <cstdio>

// Indexed by ModulesColumnId, so the order must match. Each column starts right after the previous
// one ends: a value that fills its width touches the next with no blank between.
const ModulesColumn kModulesColumns[kModulesColumnCount] = {
    {"ID", 0, 8},           {"Name", 9, 58},       {"ETYPE", 59, 78},      {"Norm.Amt.", 79, 88},
    {"Def.Price", 89, 98},  {"Type", 99, 108},     {"Alternate", 109, 118}, {"Weight", 119, 128},
    {"Full Name", 129, 178}, {"Description", 179, -1},
};

namespace {

// Appends text left-aligned in the column: cut at its width, padded with blanks to it.
void PutField(std::string& line, ModulesColumnId id, const std::string& text) {
  const ModulesColumn& c = kModulesColumns[id];
  // Changes nothing when fields come in column order, since the previous one was padded up to
  // here; an earlier column put late would cut off what follows it.
  line.resize(static_cast<size_t>(c.first), ' ');
  if (c.last < 0) {
    line += text;
    return;
  }
  // Both ends count: positions 79 to 88 hold 10 characters.
  const size_t width = static_cast<size_t>(c.last - c.first + 1);
  line += text.substr(0, width);
  line.resize(static_cast<size_t>(c.last + 1), ' ');
}

std::string Number(int32_t n) { return std::to_string(n); }

// The field's text, cut at its last column, without trailing blanks.
std::string Field(const char* line, size_t length, ModulesColumnId id) {
  const ModulesColumn& c = kModulesColumns[id];
  const size_t first = static_cast<size_t>(c.first);
  if (first >= length) return std::string();
  size_t end = c.last < 0 ? length : static_cast<size_t>(c.last) + 1;
  if (end > length) end = length;
  while (end > first && line[end - 1] == ' ') --end;
  return std::string(line + first, end - first);
}

// A decimal the way the table's readers always took it: leading blanks, a sign, digits, and
// nothing else counts; no digits give 0. Held to the 32-bit range.
int32_t Decimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping after each digit keeps a long run from overflowing 64 bits. The cap is one above
    // INT32_MAX so that -2147483648 can still be read; a positive 2147483648 is lowered to
    // 2147483647 below.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

std::string FormatModulesHeader() {
  std::string titles = ";";
  for (const ModulesColumn& c : kModulesColumns) {
    // The semicolon already fills position 0, so "ID" lands at 1 while the later titles start
    // exactly at their columns.
    if (titles.size() < static_cast<size_t>(c.first)) titles.resize(static_cast<size_t>(c.first), ' ');
    titles += c.title;
  }
  return ";Module Information\r\n" + titles + "\r\n";
}

std::string FormatModulesRow(const ModulesRow& row) {
  std::string line;
  PutField(line, kModulesId, Number(row.id));
  PutField(line, kModulesName, row.name);
  PutField(line, kModulesEType, row.etype);
  PutField(line, kModulesNormAmt, Number(row.normalAmount));
  PutField(line, kModulesDefPrice, Number(row.price));
  // A zero type leaves the column blank instead of writing a NUL; ParseModulesRow then reads it
  // back as ' ', not 0.
  PutField(line, kModulesType, row.type ? std::string(1, row.type) : std::string());
  PutField(line, kModulesAlternate, Number(row.alternate));
  PutField(line, kModulesWeight, Number(row.weight));
  PutField(line, kModulesFullName, row.fullName);
  PutField(line, kModulesDescription, row.description);
  return line + "\r\n";
}

std::string FormatModulesEnd() { return "***\r\n"; }

void ParseModulesRow(const char* line, size_t length, ModulesRow* row) {
  row->id = Decimal(Field(line, length, kModulesId));
  row->name = Field(line, length, kModulesName);
  row->etype = Field(line, length, kModulesEType);
  row->normalAmount = Decimal(Field(line, length, kModulesNormAmt));
  row->price = Decimal(Field(line, length, kModulesDefPrice));
  const size_t typeAt = static_cast<size_t>(kModulesColumns[kModulesType].first);
  row->type = typeAt < length ? line[typeAt] : 0;
  row->alternate = Decimal(Field(line, length, kModulesAlternate));
  row->weight = Decimal(Field(line, length, kModulesWeight));
  row->fullName = Field(line, length, kModulesFullName);
  // The description keeps its blanks: it is the rest of the line.
  const size_t descAt = static_cast<size_t>(kModulesColumns[kModulesDescription].first);
  row->description = descAt < length ? std::string(line + descAt, length - descAt) : std::string();
}

// The text is not copied, so the buffer must outlive the reader. On false the caller's row is left
// untouched.
bool ModulesTableReader::Next(ModulesRow* row) {
  while (!m_ended && m_pos < m_size) {
    const char* start = m_text + m_pos;
    size_t length = 0;
    while (m_pos + length < m_size && start[length] != '\n') ++length;
    // Steps over the line feed only if there is one, so an unterminated last line ends exactly at
    // m_size.
    m_pos += length + (m_pos + length < m_size ? 1 : 0);
    // Skipped lines count too, which keeps the number true to the text.
    ++m_lineNumber;
    if (length > 0 && start[length - 1] == '\r') --length;  // CR LF: the CR goes, nothing else
    if (length == 0 || start[0] == ';') continue;  // an empty line holds no row
    if (start[0] == '*') {
      // Remembered so that later calls also return false, even when text follows the end line.
      m_ended = true;
      break;
    }
    *row = ModulesRow();
    ParseModulesRow(start, length, row);
    return true;
  }
  return false;
}
