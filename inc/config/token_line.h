// One line of text split into tokens: the tokenizer behind every text file and the command line.
#pragma once

class TokenLine {
 public:
  static constexpr int kMaxTokens = 80;
  static constexpr int kTokenSize = 80;  // 79 characters and the terminator

  TokenLine();

  // Cuts text at its first '#' (writing a zero there) and collects the tokens. Tab, line feed,
  // carriage return, ',', ';', '[', ']' and the separator character separate; a token longer
  // than 79 characters continues as the next token; tokens past the 80th are dropped.
  int Split(char* text);

  // Token i of the last split, or null when i is not below the count.
  const char* Get(int i) const;
  char* Get(int i);
  int Count() const { return count_; }

  char separator = ' ';

 protected:
  char tokens_[kMaxTokens][kTokenSize];
  int count_ = 0;
};

// Removes one leading and one trailing double quote in place; returns the start.
char* StripQuotes(char* text);
