/*
 * Holds a text file in memory and hands it out line by line, raw or split into tokens. Open
 * replaces the earlier data, and each read moves one shared cursor forward, so raw and tokenized
 * reads can be mixed but no line comes twice.
 */
#include "inc/config/token_file.h"

#include <cstdlib>
#include <cstring>

#include "inc/codec/cmp_file.h"

bool TokenFile::Open(const char* fileName) {
  Close();
  int size = 0;
  uint8_t* bytes = CmpLoadFile(fileName, size, true);
  if (!bytes) return false;  // missing (or empty): no lines
  if (size > 0) data_.assign(bytes, bytes + size);
  std::free(bytes);
  // A zero byte ends the file.
  if (const void* nul = data_.empty() ? nullptr : std::memchr(data_.data(), 0, data_.size()))
    data_.resize(static_cast<size_t>(static_cast<const char*>(nul) - data_.data()));
  return true;
}

bool CopyNextLine(const std::vector<char>& data, size_t& cursor, char* buffer, bool dropControl,
                  int& lineNumber) {
  const size_t limit = TokenFile::kLineSize - 1;
  while (cursor < data.size()) {
    size_t len = 0;
    bool sawFeed = false;
    while (cursor < data.size()) {
      char c = data[cursor];
      // Tested before the cursor moves, so no character is lost: a line of 1500 characters comes
      // out as 999 and then 501, counted as two.
      if (len >= limit) break;  // the rest of an over-long line follows as the next line
      ++cursor;
      if (c == '\n') sawFeed = true;
      // The cast keeps bytes from 0x80 up, which a signed char would make negative and drop.
      if (!dropControl || static_cast<unsigned char>(c) >= ' ') buffer[len++] = c;
      if (sawFeed) break;
    }
    buffer[len] = '\0';
    ++lineNumber;
    // A line that is only a line feed is skipped.
    if (sawFeed && (dropControl ? len == 0 : len == 1)) continue;
    // Only dropped control characters were left before the end of the data.
    if (len == 0 && !sawFeed) continue;
    return true;
  }
  buffer[0] = '\0';
  return false;
}

bool TokenFile::ReadLine(char* buffer) {
  return CopyNextLine(data_, cursor_, buffer, false, lineNumber_);
}

char* TokenFile::NextRawLine() { return ReadLine(line_) ? line_ : nullptr; }

int TokenFile::NextLine() {
  // Lines holding just separators or a # comment split into no tokens and are passed over.
  while (ReadLine(line_)) {
    if (Split(line_) > 0) return count_;
  }
  count_ = 0;
  return 0;
}

void TokenFile::Close() {
  data_.clear();
  data_.shrink_to_fit();
  cursor_ = 0;
}
