// Splitting the program's command line into an argument vector, and a small option parser.
#pragma once

constexpr int GFX_maxArgs = 20;  // vector entries, the null one after the last included

// Entry 0 is the module path; at most 18 arguments follow, then a null entry. The vector
// points into static buffers that stay valid for the whole run. Returns the count, also
// stored in *count.
int GFX_splitCommandLine(const char* modulePath, const char* commandLine, int* count, char** vector, int vectorSize);

// Options of the words of a vector: returns the option letter (with its argument in *argument
// when the letter is followed by a colon in the option letters), -1 at the end, -2 at a word
// that is not an option, -3 for an unknown letter or a missing argument.
int GFX_getopt(int count, char** vector, const char* letters, char** argument);
// Starts the option parser from the first word again.
void GFX_resetGetopt();
