// Splitting a single command-line string into arguments the way Windows programs do.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first argument (the program) ends at the first blank, or is the text between a leading
// quote and the next quote, with no backslash processing. The others are separated by blanks
// and tabs; a quote toggles quoting (blanks kept); 2n backslashes before a quote give n
// backslashes and the quote toggles, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal; "" inside quotes is a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace platform
