// Splits a text into tokens at any of a set of delimiter characters; runs of delimiters count
// as one, so there are no empty tokens.
#pragma once
#include <string>
#include <vector>

class StringTokenizer {
 public:
  // Newline, carriage return and tab (no blank).
  static constexpr const char* kDefaultDelimiters = "\n\r\t";

  StringTokenizer() = default;
  // A null text gives an empty tokenizer.
  explicit StringTokenizer(const char* text);
  // An empty delimiter string means the default; a null text or delimiter string gives an
  // empty tokenizer.
  StringTokenizer(const char* text, const char* delimiters);

  int Count() const { return static_cast<int>(m_Tokens.size()); }
  // Token i, or null when i < 0 or i >= Count.
  const char* GetToken(int i) const;

 private:
  void Split(const char* text);

  std::string m_Delimiters;
  std::vector<std::string> m_Tokens;
};
