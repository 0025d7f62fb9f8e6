// The video memory saved to a temporary file before the first graphics mode and put back on the
// return to text mode: a graphics mode overwrites the text screen and its character sets. The
// memory is read and written raw through VBE mode 0x101 set without clearing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Saves the whole video memory unless it is saved already or WinRerado reports no need; mode is
// the VBE mode about to be set (its 0x4000 bit chooses linear or banked access).
void LINEAR_saveVideoMemory(int mode);
// Puts the saved memory back and deletes the file; nothing when nothing was saved.
void LINEAR_restoreVideoMemory();
// Appends a backslash unless the text ends with one.
void LINEAR_appendBackslash(std::string& path);
// The file that holds the saved memory (empty: nothing saved).
const std::string& LINEAR_savePath();

// The temporary file of both twins (the VBE and the accelerated drivers): created in TEMP, else
// TMP, else the system's temporary directory; its name goes into path. Null when none was made
// (path is then left as it was).
FILE* VRAM_createSaveFile(std::string& path);
// Reads a saved file whole: false when it cannot be opened; complete says whether it held exactly
// `bytes` bytes (saved then holds them).
bool VRAM_readSaveFile(const std::string& path, uint32_t bytes, std::vector<uint8_t>& saved, bool* complete);
