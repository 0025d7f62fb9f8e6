#include "pexal/line_reader.h"

#include <cstdlib>

#include "qpkapilib/qpkapi.h"

LineReader::LineReader(const char* fileName) {
  int size = 0;
  m_Buffer = static_cast<uint8_t*>(fileName ? QPKAPI::FLOAD(fileName, &size) : nullptr);
  m_Remaining = m_Buffer ? static_cast<uint32_t>(size) : 0;
  m_Cursor = m_Buffer;
}

LineReader::~LineReader() { std::free(m_Buffer); }

char* LineReader::ReadLine(char* buffer, int max) {
  // A buffer with no room for a byte and its terminator would be overrun.
  if (!m_Buffer || !buffer || max < 2) return nullptr;
  int stored = 0;
  while (m_Remaining > 0) {
    const uint8_t c = *m_Cursor;
    if (c == 0) {
      m_Remaining = 0;  // a zero byte is the end of the data
      break;
    }
    ++m_Cursor;
    --m_Remaining;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n' || stored == max - 1) break;
  }
  if (stored == 0) return nullptr;
  buffer[stored] = '\0';
  ++m_LineCount;
  return buffer;
}
