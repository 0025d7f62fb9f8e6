// How the script machine reads a compiled script by file name.
#pragma once
#include <cstdint>
#include <vector>

// Reads the whole named file, found through the archive library, into bytes; false with errno
// set when it cannot be found or read.
bool ReadScriptFile(const char* fileName, std::vector<uint8_t>& bytes);
