// The module table "modules.dat" that the front end reads as its price list: one fixed-column
// row per listed kind with its name, kind name, price, type letter and weight.
#pragma once
#include <cstdint>
#include <string>

// The type letter of a kind in the table, or 0 for a kind that gets no row.
char ModuleTypeLetter(int32_t kind);

// The whole text of the table (CR LF line ends), from the current kind descriptions and values.
std::string BuildModulesText();

// Writes "modules.dat" in the current directory (through a temporary file and a rename);
// false when it cannot be written, and the old file is then left as it was.
bool WriteModulesFile();
