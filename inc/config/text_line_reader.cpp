/*
 * Loads a file whole, cuts it at its first zero byte and hands out its lines through the routine
 * shared with TokenFile.
 */
#include "inc/config/text_line_reader.h"

#include <cstdlib>
#include <cstring>

#include "inc/config/token_file.h"
#include "qpkapilib/qpkapi.h"

bool TextLineReader::Open(const char* fileName) {
  data_.clear();
  cursor_ = 0;
  lineNumber_ = 0;
  int size = 0;
  auto* loaded = QPKAPI::FLOAD(fileName, &size);
  // The old data is already cleared, so after a failure NextLine returns null.
  if (!loaded) return false;
  const char* bytes = static_cast<const char*>(static_cast<const void*>(loaded));
  if (size > 0) data_.assign(bytes, bytes + size);
  std::free(static_cast<void*>(loaded));
  if (const void* nul = data_.empty() ? nullptr : std::memchr(data_.data(), 0, data_.size()))
    data_.resize(static_cast<size_t>(static_cast<const char*>(nul) - data_.data()));
  return true;
}

const char* TextLineReader::NextLine() {
  // The next call overwrites the returned buffer.
  return CopyNextLine(data_, cursor_, line_, true, lineNumber_) ? line_ : nullptr;
}
