// Broken preconditions of the framework stop the program with the expression, file and line.
#pragma once

[[noreturn]] void DV_AssertFailed(const char* expression, const char* file, int line);

#define DV_ASSERT(expr) ((expr) ? (void)0 : DV_AssertFailed(#expr, __FILE__, __LINE__))
