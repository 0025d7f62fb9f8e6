// Maps a token to the index of a keyword (letter case ignored) or to a decimal number.
#pragma once

class KeywordTable {
 public:
  enum Result { kNoMatch = 0, kKeyword = 1, kNumber = 2 };

  // list: keyword texts ending with a null entry (not owned).
  void Set(const char* const* list) { list_ = list; }

  // kNumber when token is non-empty and all decimal digits (out := its value, saturated at
  // INT_MAX), kKeyword when it equals a keyword (out := the first matching index), else
  // kNoMatch (out is left as it was).
  int Match(const char* token, int* out) const;

 private:
  const char* const* list_ = nullptr;
};

// True when text is non-empty and holds only decimal digits.
bool IsDecimalDigits(const char* text);

// The value of a text of decimal digits, saturated at INT_MAX (a settings file may hold
// anything, and an overflow must not wrap into a negative count).
int DecimalValue(const char* digits);
