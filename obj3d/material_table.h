// The process-wide material table of the model authoring path and the texture database writer.
#pragma once
#include <cstdint>
#include <string>

struct Material {
  std::string name;     // at most 15 characters in the file
  std::string texture;  // texture image base name; "basphlt" when none is given
  uint8_t colourKey = 0;
  int32_t value = 0;
  int32_t offset = 0;
  uint16_t width = 0, height = 0;
};

constexpr int kMaxMaterials = 1000;
// Size of one table entry in the texture database file.
constexpr int kMaterialEntrySize = 45;

// The index of name (an existing name, compared without regard to case, returns its index).
// Stops the program when the table reaches kMaxMaterials.
int AddMaterial(const char* name, const char* texture, int32_t value);
// index + 1 of name; stops the program when it is not in the table.
int FindMaterial(const char* name);
void SetForceColorKey(bool force);
int MaterialCount();
const Material& MaterialAt(int index);
// Writes a version-103 texture database of the table: the entries (names upper-cased, colour
// key on for names beginning with "CK" or when forced), then each entry's picture, loaded by
// its material name, as a stream record; offsets, widths and heights go into the entry table,
// written again at offset 8. A missing picture or a side other than 16, 32, 64, 128 or 256
// stops the program. False when the file cannot be created or written.
bool WriteTextureDatabase(const char* fileName);
// Empties the table (tools and tests that build several models in one process).
void ClearMaterials();

