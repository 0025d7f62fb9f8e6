// How the script machine reads a compiled script by file name.
#pragma once
#include <cstdint>
#include <vector>

// Reads the whole named file into bytes; false (errno set when known) when it cannot be read.
bool ReadScriptFile(const char* fileName, std::vector<uint8_t>& bytes);
