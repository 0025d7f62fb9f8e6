// The texture table: the directories of the mission's texture databases (.TX3 files of named
// 8-bit pictures). A texture's id is its index in the table; its picture stays in the database
// file until the first bind downloads it to the active back end.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int kTextureTableSize = 4000;
constexpr int kOpenTextureDatabases = 10;

struct TextureEntry {
  uint8_t loaded = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t deviceHandle = -1;
  int32_t detailId = 0;
  uint8_t creationFlags = 0;
  uint8_t palette[768] = {};
  char name[16] = {};
  char detailName[16] = {};
  float detailScale = 1.0f;
  uint8_t colorKey = 0;
  uint8_t flip = 0;
  std::FILE* file = nullptr;
  int32_t dataOffset = 0;   // absolute position of the picture record in the stream
  int32_t dataLimit = 0;    // bytes the record may take (up to the database's end)
};

// The table itself and its entry count, for the report and the tests.
extern TextureEntry TextureTable[kTextureTableSize];
int TextureCount();

void ResetTextureDatabase();
void PreallocTextureSurfaces();
// Adds a database's directory. False for a wrong version or a directory the table cannot hold.
bool LoadTextureDatabase(const char* name, int flip = 0, int creationFlags = 0);
// The id of a name (0 when unknown); frames counts the run of following entries that share the
// name's first length - 2 characters.
int32_t TextureIdByName(const char* name, int* frames = nullptr, int* width = nullptr, int* height = nullptr);
// The first id of the most recently loaded database.
int32_t LastDatabaseFirstId();
int BindTextureD3D(int id);
int BindTextureGlide(int id);
// Binds a texture through the active back end once so that it is downloaded.
void PreloadTexture(int32_t id);
void DownloadTexture(TextureEntry& entry);
void ReloadTextures();
void D3DReloadTextures();
void LoadTextureImage(uint8_t* palette768, int id);
void RelinkTextureIds();
int GetDetailTexture(int id, float* scale);
void WriteTextureReport();
void RemapTexturePalette(uint8_t* pixels, int width, int height, uint8_t* palette768);
// Shows "label (handle)(name)" in the message panel with the name of the first entry holding
// the device handle, or "noname".
void LogTextureSlot(const char* label, int32_t handle);
int NearestPaletteIndex(const uint8_t* palette768, int r, int g, int b);
// Closes the database streams the table opened itself (one found in an archive library is the
// library's); every texture then draws untextured. End of the run.
void CloseTextureDatabases();
