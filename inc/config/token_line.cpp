/*
 * Splits a line into fixed buffers inside the object. Get returns pointers into them, so a token
 * lasts until the next Split overwrites it.
 */
#include "inc/config/token_line.h"

#include <cstring>

TokenLine::TokenLine() { tokens_[0][0] = '\0'; }

namespace {

bool IsSeparator(char c, char extra) {
  switch (c) {
    case '\t': case '\n': case '\r': case ',': case ';': case '[': case ']':
      return true;
    default:
      return c == extra;
  }
}

}  // namespace

int TokenLine::Split(char* text) {
  count_ = 0;
  if (!text) return 0;
  if (char* hash = std::strchr(text, '#')) *hash = '\0';

  const char* p = text;
  while (*p && count_ < kMaxTokens) {
    while (*p && IsSeparator(*p, separator)) ++p;
    // Separators at the end of the text add no empty token.
    if (!*p) break;
    int len = 0;
    while (p[len] && !IsSeparator(p[len], separator) && len < kTokenSize - 1) ++len;
    std::memcpy(tokens_[count_], p, static_cast<size_t>(len));
    tokens_[count_][len] = '\0';
    ++count_;
    // This stops at a separator or, after 79 characters, inside the token: 100 characters give
    // tokens of 79 and 21.
    p += len;
  }
  return count_;
}

const char* TokenLine::Get(int i) const {
  if (i < 0 || i >= count_) return nullptr;
  return tokens_[i];
}

char* TokenLine::Get(int i) {
  if (i < 0 || i >= count_) return nullptr;
  return tokens_[i];
}

char* StripQuotes(char* text) {
  if (!text) return text;
  if (*text == '"') ++text;
  size_t len = std::strlen(text);
  // The length is taken after the leading quote is skipped, so a lone quote gives an empty text.
  if (len > 0 && text[len - 1] == '"') text[len - 1] = '\0';
  return text;
}
