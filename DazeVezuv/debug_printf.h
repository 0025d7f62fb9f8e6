// Small shared helpers of the framework: debugger text, case-insensitive compare, owned copies.
#pragma once

// printf-style text formatted into a local buffer (cut at its end) and written to the debugger
// output.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Case-insensitive compare of two strings: below 0, 0 or above 0 like strcmp.
int StrICmp(const char* a, const char* b);

// An owned copy made with new[] (null stays null); an allocation failure stops the program.
char* DupString(const char* text);
