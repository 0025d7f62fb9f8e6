/*
 * Both constructors choose the delimiters and then call Split, which copies every token, so the
 * source text need not outlive the tokenizer.
 */
#include "pexal/string_tokenizer.h"

#include <cstring>

StringTokenizer::StringTokenizer(const char* text) {
  if (!text) return;
  m_Delimiters = kDefaultDelimiters;
  Split(text);
}

StringTokenizer::StringTokenizer(const char* text, const char* delimiters) {
  if (!text || !delimiters) return;
  m_Delimiters = *delimiters ? delimiters : kDefaultDelimiters;
  Split(text);
}

void StringTokenizer::Split(const char* text) {
  const char* p = text;
  const char* delims = m_Delimiters.c_str();
  while (*p) {
    p += std::strspn(p, delims);
    // Trailing delimiters end the text here, before an empty token could be stored: "a\n\nb\n"
    // gives "a" and "b".
    if (!*p) break;
    const size_t n = std::strcspn(p, delims);
    m_Tokens.emplace_back(p, n);
    p += n;
  }
}

const char* StringTokenizer::GetToken(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return m_Tokens[static_cast<size_t>(i)].c_str();
}
