#include "obj3d/material_table.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "game/startup/fatal_stop.h"
#include "qpkapilib/qpkapi.h"

namespace {
std::vector<Material> g_materials;
bool g_forceColourKey = false;

bool ArchiveHas(const std::string& name) {
  int size = 0;
  FILE* f = QPKAPI::FOPEN(name.c_str(), &size);
  if (!f) return false;
  QPKAPI::FCLOSE(f);
  return true;
}
}  // namespace

int AddMaterial(const char* name, const char* texture, int32_t value) {
  for (size_t i = 0; i < g_materials.size(); ++i) {
    if (strcasecmp(g_materials[i].name.c_str(), name) == 0) return static_cast<int>(i);
  }
  Material m;
  m.name = name;
  m.texture = texture && *texture ? texture : "basphlt";
  m.value = value;
  const std::string image = m.texture + ".GIF";
  if (!ArchiveHas(image)) std::printf("Unable to find material name '%s'\n", image.c_str());
  g_materials.push_back(m);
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

void SetForceColorKey(bool force) { g_forceColourKey = force; }
int MaterialCount() { return static_cast<int>(g_materials.size()); }
const Material& MaterialAt(int index) { return g_materials[size_t(index)]; }
void ClearMaterials() { g_materials.clear(); }
