// A settings store: a table of keys bound to program variables, read from and written to a
// text file of "key value" lines.
#pragma once
#include <vector>

// One key of a settings table; a table ends with a record whose key is null.
// Every key has exactly one of intValue and textValue; text buffers hold at least 80
// characters, so any token fits.
struct ConfigKey {
  const char* key;
  int* intValue;
  char* textValue;
  int defaultInt;
  const char* defaultText;
};

class ConfigFile {
 public:
  // Binds a file name and a key table; writeDefaults gives every bound variable its default,
  // load reads the file at once. False when the table has no keys.
  bool Bind(const char* fileName, const ConfigKey* table, bool writeDefaults, bool load);

  // Reads the bound file line by line (loose file or archive member). False only when no file
  // name is bound; a missing or empty file changes nothing and returns true.
  bool Load();

  // Takes one "key value" line: false for an empty line, a line without exactly two tokens or
  // an unknown key. An integer key takes the value when it is all decimal digits, else 0;
  // only the key "device" also takes a minus sign before its digits.
  bool ParseLine(const char* line);

  // Writes the header comment and one line per key, in table order, to fileName (or the bound
  // name) in the current directory, through a temporary file and a rename. False when there is
  // no name or the file cannot be written; the old file is then left as it was.
  bool Save(const char* fileName = nullptr);

  int Count() const { return count_; }
  const char* FileName() const { return fileName_; }

 private:
  int count_ = 0;
  std::vector<const char*> keywords_;  // count_ + 1 entries, the last null
  const ConfigKey* table_ = nullptr;
  const char* fileName_ = nullptr;
};
