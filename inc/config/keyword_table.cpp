/*
 * Sorts a token into number, keyword or neither. The digit test runs first, so a keyword made only
 * of digits is never found by its text.
 */
#include "inc/config/keyword_table.h"

#include <strings.h>

#include <climits>

bool IsDecimalDigits(const char* text) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

int DecimalValue(const char* digits) {
  long long v = 0;
  for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // Tested after each digit, so v stays far below the range of long long however long the text
    // is.
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

int KeywordTable::Match(const char* token, int* out) const {
  if (!token || !*token) return kNoMatch;
  if (IsDecimalDigits(token)) {
    if (out) *out = DecimalValue(token);
    return kNumber;
  }
  if (!list_) return kNoMatch;
  for (int i = 0; list_[i]; ++i) {
    if (strcasecmp(list_[i], token) == 0) {
      if (out) *out = i;
      return kKeyword;
    }
  }
  return kNoMatch;
}
