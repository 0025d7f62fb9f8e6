// The row layout of the module table "Modules.dat", written by the mission program's console and
// read by the front end's price list: a text table of fixed columns (0-based character positions
// of a line). It opens with the comment ";Module Information" and a comment line of column
// titles, holds one row per listed kind and ends with a line "***". Lines that begin with ";"
// are comments; a line that begins with "*" ends the table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum ModulesColumnId {
  kModulesId,
  kModulesName,
  kModulesEType,
  kModulesNormAmt,
  kModulesDefPrice,
  kModulesType,
  kModulesAlternate,
  kModulesWeight,
  kModulesFullName,
  kModulesDescription,
  kModulesColumnCount
};

struct ModulesColumn {
  const char* title;  // the column's word in the title line
  int first;          // first character position
  int last;           // last character position; -1: to the line end
};

extern const ModulesColumn kModulesColumns[kModulesColumnCount];

// One row; only the type column's first character (the type letter) carries data.
struct ModulesRow {
  int32_t id = 0;
  std::string name;
  std::string etype;
  int32_t normalAmount = 0;
  int32_t price = 0;
  char type = 0;  // 0 when the line is too short to hold one
  int32_t alternate = 0;
  int32_t weight = 0;
  std::string fullName;
  std::string description;
};

// The two comment lines that open the table, each ending with CR LF.
std::string FormatModulesHeader();

// One row ending with CR LF. A field is cut at its column's width so that the next column keeps
// its place; the description runs to the line end.
std::string FormatModulesRow(const ModulesRow& row);

// The line that ends the table, with CR LF.
std::string FormatModulesEnd();

// Walks the rows of a table text: comments and empty lines are skipped, a "*" line or the end of the text ends
// the table, a last line without a line feed is read. Lines end with LF or CR LF.
class ModulesTableReader {
 public:
  ModulesTableReader(const char* text, size_t size) : m_text(text), m_size(text ? size : 0) {}

  // The next row; false at the end of the table.
  bool Next(ModulesRow* row);

  // Number of the line the last row came from, counted from 1.
  int LineNumber() const { return m_lineNumber; }

 private:
  const char* m_text;
  size_t m_size;
  size_t m_pos = 0;
  int m_lineNumber = 0;
  bool m_ended = false;
};

// Reads one data line (without its line end) by the columns: text fields are cut at their last
// column and lose their trailing blanks, numbers are read as decimals (0 when there is none,
// held to the 32-bit range), a column beyond a short line is empty.
void ParseModulesRow(const char* line, size_t length, ModulesRow* row);
