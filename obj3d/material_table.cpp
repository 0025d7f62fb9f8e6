/*
 * Holds the material list and writes the materials' pictures into one texture database.
 * AddMaterial fills the list; WriteTextureDatabase then writes an 8-byte header, a table of
 * fixed-size entries and a stream record for each picture. The table is written twice: first to
 * reserve its space, then again with the offsets and sizes found while the pictures were written.
 */
#include "obj3d/material_table.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "inc/startup/fatal_stop.h"
#include "obj3d/image_file.h"
#include "qpkapilib/qpkapi.h"

namespace {
std::vector<Material> g_materials;
bool g_forceColourKey = false;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool ValidSide(int side) { return side == 16 || side == 32 || side == 64 || side == 128 || side == 256; }

// The 45-byte entry: material name, texture name, colour key, value, offset, width, height.
void PutEntry(std::vector<uint8_t>& out, const Material& m) {
  for (const std::string* name : {&m.name, &m.texture}) {
    // Copying at most 15 characters into a zeroed field keeps a terminating zero; longer names are
    // cut.
    char field[16] = {};
    std::strncpy(field, name->c_str(), 15);
    out.insert(out.end(), field, field + 16);
  }
  out.push_back(m.colourKey);
  for (uint32_t v : {uint32_t(m.value), uint32_t(m.offset)}) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  for (uint16_t v : {m.width, m.height}) out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}

bool WriteEntries(std::FILE* f) {
  std::vector<uint8_t> table;
  for (const Material& m : g_materials) PutEntry(table, m);
  return table.empty() || std::fwrite(table.data(), 1, table.size(), f) == table.size();
}

bool ArchiveHas(const std::string& name) {
  int size = 0;
  FILE* f = QPKAPI::FOPEN(name.c_str(), &size);
  if (!f) return false;
  QPKAPI::FCLOSE(f);
  return true;
}
}  // namespace

// Returns a 0-based index, while FindMaterial returns a 1-based number. A name already present, in
// any letter case, keeps its first texture and value.
int AddMaterial(const char* name, const char* texture, int32_t value) {
  for (size_t i = 0; i < g_materials.size(); ++i) {
    if (strcasecmp(g_materials[i].name.c_str(), name) == 0) return static_cast<int>(i);
  }
  Material m;
  m.name = name;
  m.texture = texture && *texture ? texture : "basphlt";
  m.value = value;
  const std::string image = m.texture + ".GIF";
  // A missing picture is just reported here; the material is still added.
  if (!ArchiveHas(image)) std::printf("Unable to find material name '%s'\n", image.c_str());
  g_materials.push_back(m);
  // Tested after the push, so the material that brings the count up to kMaxMaterials already stops
  // the program.
  if (g_materials.size() >= size_t(kMaxMaterials)) {
    FatalShutdown("Overflowed maximum materials allowed\n");
  }
  return static_cast<int>(g_materials.size()) - 1;
}

int FindMaterial(const char* name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < g_materials.size(); ++i) {
    if (strcasecmp(g_materials[i].name.c_str(), upper.c_str()) == 0) return int(i) + 1;
  }
  std::printf("Unable to find material: %s\n", upper.c_str());
  FatalShutdown("Unable to find material.");
  return 0;
}

bool WriteTextureDatabase(const char* fileName) {
  std::FILE* f = std::fopen(fileName, "wb");
  if (!f) return false;
  for (Material& m : g_materials) {
    m.name = Upper(m.name);
    m.texture = Upper(m.texture);
    // Runs after the upper-casing, so a name starting with "ck" also gets the colour key.
    m.colourKey = (g_forceColourKey || m.name.compare(0, 2, "CK") == 0) ? 1 : 0;
    m.offset = 0;
  }
  const uint8_t header[8] = {103, 0, 0, 0, uint8_t(g_materials.size()), uint8_t(g_materials.size() >> 8), 0, 0};
  bool ok = std::fwrite(header, 1, 8, f) == 8 && WriteEntries(f);
  for (size_t i = 0; ok && i < g_materials.size(); ++i) {
    Material& m = g_materials[i];
    std::printf("%d) %s\n", int(i), m.name.c_str());
    ImageFile image(m.name.c_str(), true);
    if (!image.data || image.dataSize <= 0) {
      std::printf("Unable to find file '%s'\n", m.name.c_str());
      m.offset = m.width = m.height = 0;
      std::fclose(f);
      FatalShutdown("Unable to find file.");
      return false;
    }
    const char* bad = !ValidSide(image.width) ? "width" : !ValidSide(image.height) ? "height" : nullptr;
    if (bad) {
      std::printf("Texture %s has invalid %s %d!!!\n", m.name.c_str(), bad, bad[0] == 'w' ? image.width : image.height);
      std::fclose(f);
      FatalShutdown("invalid texture!");
      return false;
    }
    // Counted from the start of the file and points at the record's kind field, 8 bytes before the
    // picture's raw bytes.
    m.offset = int32_t(std::ftell(f));
    m.width = uint16_t(image.width);
    m.height = uint16_t(image.height);
    ok = image.Write(f);
  }
  // Byte 8 is where the table begins. Entries have a fixed size, so the second pass covers the
  // first exactly.
  ok = ok && std::fseek(f, 8, SEEK_SET) == 0 && WriteEntries(f);
  // Closing comes first in the expression, so the file is closed after a failure too, and a failed
  // final flush counts as an error.
  return std::fclose(f) == 0 && ok;
}

void SetForceColorKey(bool force) { g_forceColourKey = force; }
int MaterialCount() { return static_cast<int>(g_materials.size()); }
// The index must be in range. The reference may dangle once a material is added or the list is
// cleared.
const Material& MaterialAt(int index) { return g_materials[size_t(index)]; }
void ClearMaterials() { g_materials.clear(); }
