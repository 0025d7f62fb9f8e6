// A simple whole-file line reader that drops control characters (carriage returns, tabs).
#pragma once
#include <cstddef>
#include <vector>

class TextLineReader {
 public:
  static constexpr int kLineSize = 1000;

  // Loads the whole file through the archive library; false when it is not found.
  bool Open(const char* fileName);

  // The next line without its line end and without characters below the blank, or null at
  // the end or when nothing was loaded. A last line without a line feed is delivered.
  const char* NextLine();

  int LineNumber() const { return lineNumber_; }

 private:
  char line_[kLineSize] = {};
  int lineNumber_ = 0;
  size_t cursor_ = 0;
  std::vector<char> data_;
};
