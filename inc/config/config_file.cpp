/*
 * Ties a table of named settings to a text file with one key and value per line. Bind takes the
 * table and can set defaults and load, ParseLine stores a matching line's value through the
 * table's pointers, and Save writes the values back. The bound variables belong to the caller and
 * are accessed directly, so they must outlive their use here.
 */
#include "inc/config/config_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

#include "inc/config/keyword_table.h"
#include "inc/config/token_file.h"
#include "platform/win32/path.h"

namespace {

// Fills kTokenSize bytes, so each bound text buffer must be at least that large. strncpy leaves a
// text that is too long without a terminator, so one is set explicitly.
void CopyText(char* dst, const char* src) {
  if (!src) src = "";
  std::strncpy(dst, src, TokenLine::kTokenSize - 1);
  dst[TokenLine::kTokenSize - 1] = '\0';
}

// game.cfg's Device says "no device chosen" with -1, so that one key takes a minus sign;
// every other integer key reads a signed value as 0 ("Fog -1" must not turn fog on).
bool TakesNegativeValue(const char* key) { return strcasecmp(key, "device") == 0; }

}  // namespace

bool ConfigFile::Bind(const char* fileName, const ConfigKey* table, bool writeDefaults, bool load) {
  keywords_.clear();
  count_ = 0;
  if (!table) return false;
  while (table[count_].key) ++count_;
  if (count_ == 0) return false;
  keywords_.reserve(static_cast<size_t>(count_) + 1);
  for (int i = 0; i < count_; ++i) keywords_.push_back(table[i].key);
  // KeywordTable is given no count, so a null ends the list.
  keywords_.push_back(nullptr);

  // Defaults go in before Load, so a key the file leaves out keeps its default.
  if (writeDefaults) {
    for (int i = 0; i < count_; ++i) {
      if (table[i].intValue) *table[i].intValue = table[i].defaultInt;
      if (table[i].textValue) CopyText(table[i].textValue, table[i].defaultText);
    }
  }
  fileName_ = fileName;
  table_ = table;
  if (load) Load();
  return true;
}

bool ConfigFile::Load() {
  if (!fileName_) return false;
  TokenFile file;
  file.Open(fileName_);
  while (const char* line = file.NextRawLine()) ParseLine(line);
  return true;
}

bool ConfigFile::ParseLine(const char* line) {
  if (!line || !*line || !table_) return false;
  char buffer[TokenFile::kLineSize];
  std::strncpy(buffer, line, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';

  TokenLine tokens;
  if (tokens.Split(buffer) != 2) return false;
  KeywordTable keys;
  keys.Set(keywords_.data());
  int index = -1;
  if (keys.Match(tokens.Get(0), &index) != KeywordTable::kKeyword) return false;

  // keywords_ has the same order as the table, so the matched index selects the right entry.
  const ConfigKey& k = table_[index];
  const char* value = tokens.Get(1);
  if (k.intValue) {
    if (IsDecimalDigits(value))
      *k.intValue = DecimalValue(value);
    else if (TakesNegativeValue(k.key) && value[0] == '-' && IsDecimalDigits(value + 1))
      *k.intValue = -DecimalValue(value + 1);
    else
      *k.intValue = 0;
  }
  if (k.textValue) CopyText(k.textValue, value);
  return true;
}

bool ConfigFile::Save(const char* fileName) {
  if (fileName) fileName_ = fileName;
  if (!fileName_ || !table_) return false;

  const std::string target = platform::HostPath(fileName_);
  const std::string temp = target + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  // Lines end in CR LF, as the other programs that read these files expect.
  bool ok = std::fprintf(f, "# Configuration file '%s'\r\n", fileName_) > 0;
  for (int i = 0; ok && i < count_; ++i) {
    const ConfigKey& k = table_[i];
    if (k.textValue)
      ok = std::fprintf(f, "%s %s\r\n", k.key, k.textValue) > 0;
    else
      ok = std::fprintf(f, "%s %d\r\n", k.key, k.intValue ? *k.intValue : 0) > 0;
  }
  ok = (std::fclose(f) == 0) && ok;
  // The old file is replaced only after the writes and the close succeeded; otherwise the
  // temporary file is removed.
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
