// Reads a text file line by line: the file is loaded whole through the archive library (so it
// may be a loose file or an archive member) and handed out one line at a time.
#pragma once
#include <cstdint>

class LineReader {
 public:
  // Loads the file; nothing is reported when it cannot be loaded, every read then gives null.
  explicit LineReader(const char* fileName);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Copies the next line into buffer, its '\n' and any '\r' included, and returns the buffer;
  // null at the end of the data, when nothing was loaded, or for a buffer of fewer than 2
  // bytes. A line longer than max - 1 bytes comes in pieces of max - 1 bytes, each counted as
  // a line. A zero byte ends the data. A last line without a '\n' is delivered too.
  char* ReadLine(char* buffer, int max);
  // Whether the file was loaded.
  bool IsLoaded() const { return m_Buffer != nullptr; }

  // Lines delivered so far (callers name it in their error messages).
  int m_LineCount = 0;

 private:
  uint8_t* m_Buffer = nullptr;
  uint32_t m_Remaining = 0;
  const uint8_t* m_Cursor = nullptr;
};
