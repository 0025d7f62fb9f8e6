// A whole text file in memory, handed out line by line and split into tokens.
#pragma once
#include <cstddef>
#include <vector>

#include "inc/config/token_line.h"

class TokenFile : public TokenLine {
 public:
  static constexpr int kLineSize = 1000;  // 999 characters and the terminator

  TokenFile() = default;
  ~TokenFile() { Close(); }
  TokenFile(const TokenFile&) = delete;
  TokenFile& operator=(const TokenFile&) = delete;

  // Loads the file (loose file or archive member, compressed variant first). A missing or
  // empty file leaves an empty reader that yields no lines. Returns true when data was loaded.
  bool Open(const char* fileName);

  // Copies the next line (line feed included, at most 999 characters) into buffer, which
  // holds kLineSize characters, and counts it. Lines that are only a line feed are counted
  // and skipped. A last line without a line feed is delivered too. A zero byte ends the data.
  bool ReadLine(char* buffer);

  // ReadLine into the internal buffer; the buffer, or null at the end.
  char* NextRawLine();

  // Reads lines until one has at least one token; returns the token count, 0 at the end.
  int NextLine();

  int LineNumber() const { return lineNumber_; }
  void Close();

 private:
  char line_[kLineSize] = {};
  int lineNumber_ = 0;
  size_t cursor_ = 0;
  std::vector<char> data_;
};

// Copies the next line of data (from cursor) into buffer (kLineSize characters), optionally
// dropping every character below the blank. Shared by both line readers.
bool CopyNextLine(const std::vector<char>& data, size_t& cursor, char* buffer, bool dropControl,
                  int& lineNumber);
