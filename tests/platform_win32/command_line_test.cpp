/*
 * Runs SplitCommandLine over a table of command lines and compares the program name and arguments
 * it returns with the split that Windows programs expect.
 */
#include <gtest/gtest.h>

#include "platform/win32/command_line.h"

using Args = std::vector<std::string>;

// The literals are escaped once more for C++. The row for 2n backslashes really reads a\\"b c":
// the two backslashes become one and the quote opens a quoted part, which gives a\b c. The program
// name has simpler rules, so its rows are separate.
TEST(SplitCommandLine, WindowsQuotingRules) {
  struct Case {
    const char* line;
    Args want;
  } cases[] = {
      {"", {}},
      {"prog", {"prog"}},
      {"\"pexal.fun\" ", {"pexal.fun"}},
      {"\"C:\\Program Files\\x.exe\" a b", {"C:\\Program Files\\x.exe", "a", "b"}},
      {"prog  a\t\tb  ", {"prog", "a", "b"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog C:\\dir\\file", {"prog", "C:\\dir\\file"}},           // backslashes alone are literal
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},                    // 2n backslashes + quote: n, toggle
      {"prog a\\\"b", {"prog", "a\"b"}},                            // 2n+1: n and a literal quote
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},                         // "" inside quotes
      {"prog \"C:\\dir\\\\\"", {"prog", "C:\\dir\\"}},
      {"\"a\\b\\\" c", {"a\\b\\", "c"}},                            // program name: no backslash rules
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"prog /host=x /port=21130", {"prog", "/host=x", "/port=21130"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.want) << c.line;
}
