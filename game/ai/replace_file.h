// Writing a terrain or AI data file so that a failed write never leaves a damaged one behind.
#pragma once
#include <string>

// Writes the bytes to a temporary file beside the target and renames it over the target;
// false (and no temporary file left) on any failure.
bool WriteFileReplacing(const std::string& hostPath, const std::string& bytes);
