// fuzz-libs: pexal_lib
// The front end's text helpers over any bytes: the lines the reader delivers, put together,
// are the file up to its first zero byte, each within the buffer; the tokenizer's tokens hold
// no delimiter; the key/value split never reaches past its line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pexal/line_reader.h"
#include "pexal/string_tokenizer.h"
#include "pexal/text_helpers.h"
#include "qpkapilib/qpkapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = QPKAPI::Init(2, 2) == 1;
  if (!ready) std::abort();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FILE* f = std::fopen("./fuzz.txt", "wb");
  if (!f) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  const std::string expected = bytes.substr(0, bytes.find('\0'));
  const int max = size > 0 ? 2 + data[0] % 40 : 80;
  LineReader reader("./fuzz.txt");
  std::vector<char> buffer(static_cast<size_t>(max));
  std::string joined;
  int lines = 0;
  while (const char* line = reader.ReadLine(buffer.data(), max)) {
    const size_t n = std::strlen(line);
    if (n == 0 || n > size_t(max - 1)) std::abort();
    if (std::memchr(line, '\n', n) && line[n - 1] != '\n') std::abort();  // a newline ends a line
    joined += line;
    ++lines;
    const KeyValue kv = SplitKeyValue(line);
    if (kv.key.size() + kv.value.size() > n) std::abort();
  }
  if (joined != expected || reader.m_LineCount != lines) std::abort();

  const std::string delimiters = size > 1 ? bytes.substr(1, data[1] % 4) : "";
  StringTokenizer tokens(expected.c_str(), delimiters.c_str());
  const char* used = *delimiters.c_str() ? delimiters.c_str() : StringTokenizer::kDefaultDelimiters;
  for (int i = 0; i < tokens.Count(); ++i) {
    const char* t = tokens.GetToken(i);
    if (!t || !*t || std::strpbrk(t, used)) std::abort();
  }
  if (tokens.GetToken(tokens.Count())) std::abort();
  return 0;
}
