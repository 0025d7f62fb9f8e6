/*
 * Holds one flat table of the pictures in all loaded databases and turns its entries into device
 * textures on demand. LoadTextureDatabase reads a directory and appends entries; the pixels are
 * read by DownloadTexture when a bind or preload first meets an entry whose loaded flag is clear.
 * An id is an index into the table and keeps its meaning until ResetTextureDatabase sets the count
 * back. Since pictures are read late, a database's stream has to stay open after loading, and
 * CloseTextureDatabases ends that.
 */
#include "obj3d/texture_table.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "inc/config/preferences.h"
#include "inc/render_globals.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/effect_world_interface.h"
#include "obj3d/glide_backend.h"
#include "obj3d/image_file.h"
#include "qpkapilib/qpkapi.h"

TextureEntry TextureTable[kTextureTableSize];

namespace {

int entryCount = 0;
int firstId = 0;
// The streams of the loaded databases. A database found in an archive library reads through
// the library's shared stream, which the library closes when it is unlogged: only streams the
// table opened on files of their own are its to close, and that is settled when they are opened.
struct OpenDatabase {
  std::FILE* stream = nullptr;
  bool owned = false;
};
OpenDatabase openDatabases[kOpenTextureDatabases] = {};
int openCount = 0;
bool surfacesReady = false;
// Remembers the last name looked up, with a miss kept as index 0. Whatever changes the set of
// entries must clear cacheValid.
char cachedKey[256] = {};
bool cacheValid = false;
int cachedIndex = 0;

// Version 102 packs a 16-byte name, a key byte, a 4-byte offset and two 2-byte sizes: 16 + 1 + 4 +
// 4 = 25. Version 103 adds a 16-byte detail name and a 4-byte scale, which makes 45.
constexpr size_t kEntry102 = 25;
constexpr size_t kEntry103 = 45;

// Put together byte by byte, because the directory fields are not aligned: an offset may start at
// byte 17 of an entry.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void UpperCopy(char* dst, size_t size, const char* src) {
  size_t i = 0;
  for (; src[i] && i + 1 < size; ++i) dst[i] = char(std::toupper(static_cast<unsigned char>(src[i])));
  dst[i] = '\0';
}

// The 16-byte field may be full with no terminator, so its last byte is given up and names hold at
// most 15 characters.
void CopyName(char* dst, const uint8_t* src) {
  std::memcpy(dst, src, 16);
  dst[15] = '\0';
}

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// One blank texture of the surface cache; false when the back end has no room for it.
bool AllocateBlank(int width, int height) {
  // Zeros for the cache's largest blank texture (256 x 256), made once.
  static const std::vector<uint8_t> zeros(size_t(256) * 256, 0);
  // Guards the shared zero buffer: the back end is handed its pointer with this width and height,
  // and a larger area would run past its end.
  if (width <= 0 || height <= 0 || size_t(width) * size_t(height) > zeros.size()) return false;
  uint8_t grey[768];
  for (int i = 0; i < 256; ++i) grey[i * 3] = grey[i * 3 + 1] = grey[i * 3 + 2] = uint8_t(i);
  // Glide reserves the memory only (a deferred texture).
  if (UseGlide) return GlideCreateTexture(zeros.data(), width, height, grey, 1) != -1;
  return D3DCreateTexture(zeros.data(), width, height, grey, 1, 1, 0, __FILE__, __LINE__) != -1;
}

// The closest palette entry in first..last by summed squared channel differences; the first of
// equally close entries wins.
int Nearest(const uint8_t* palette, int r, int g, int b, int first, int last) {
  int best = first;
  long bestDistance = -1;
  for (int i = first; i <= last; ++i) {
    const long dr = palette[i * 3] - r, dg = palette[i * 3 + 1] - g, db = palette[i * 3 + 2] - b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

int TextureCount() { return entryCount; }
int32_t LastDatabaseFirstId() { return firstId; }

// Forgets the open streams without closing them, so CloseTextureDatabases has to come first or the
// owned ones stay open with nothing left to close them.
void ResetTextureDatabase() {
  entryCount = 0;
  firstId = 0;
  openCount = 0;
  cacheValid = false;
  PreallocTextureSurfaces();
}

void PreallocTextureSurfaces() {
  surfacesReady = true;
  const bool hires = Prefs.HiresTextures != 0;
  // A divisor: 1 with hires textures and 2 without, so 256 / half asks for 256 or 128, and 64 /
  // half for 64 or 32.
  const int half = hires ? 1 : 2;
  AllocateBlank(32, 32);
  for (int i = 0; i < 3; ++i) AllocateBlank(256, 256);
  for (int i = 0; i < (hires ? 5 : 10); ++i) AllocateBlank(128, 128);
  static const int kBigMaps[] = {3, 5, 7, 8, 14, 15, 16, 17, 20};
  for (int map : kBigMaps)
    if (MapType == map)
      for (int i = 0; i < 5; ++i) AllocateBlank(256 / half, 256 / half);
  for (int i = 0; i < 4; ++i) AllocateBlank(256 / half, 256 / half);
  // Uses up the remaining room: a larger texture each round and a smaller one every second round.
  // Only a failed smaller one ends the loop, since a smaller one may still fit after a larger one
  // has failed.
  for (int round = 0; round < 512; ++round) {
    AllocateBlank(128 / half, 128 / half);
    if (round % 2 == 0 && !AllocateBlank(64 / half, 64 / half)) break;
  }
}

bool LoadTextureDatabase(const char* name, int flip, int creationFlags) {
  if (!surfacesReady) PreallocTextureSurfaces();
  LogPrint("Loading texture %s\n", name ? name : "");
  char fileName[300];
  char upper[256];
  UpperCopy(upper, sizeof upper, name ? name : "");
  // The name "sky" opens SKY.TX3 with hires textures and SKYA.TX3 without.
  std::snprintf(fileName, sizeof fileName, "%s%s.TX3", upper, Prefs.HiresTextures ? "" : "A");
  int size = 0;
  std::FILE* stream = QPKAPI::FOPEN(fileName, &size);
  if (!stream) {
    char message[400];
    std::snprintf(message, sizeof message, "Failed to load texture data base %s\n", fileName);
    FatalShutdown(message);
    return false;
  }
  // The list of open databases and the table have fixed room: a load that does not fit is refused.
  if (openCount >= kOpenTextureDatabases) {
    QPKAPI::FCLOSE(stream);
    return false;
  }
  // In an archive's shared stream the database need not begin at position 0, so the place where
  // FOPEN left the stream is the base for later seeks.
  const long base = std::ftell(stream);
  uint8_t head[8];
  if (size < 8 || base < 0 || std::fread(head, 1, 8, stream) != 8) {
    QPKAPI::FCLOSE(stream);
    return false;
  }
  const uint32_t version = Le32(head);
  if (version != 102 && version != 103) {
    QPKAPI::FCLOSE(stream);
    return false;
  }
  const uint32_t count = Le32(head + 4);
  const size_t entrySize = version == 102 ? kEntry102 : kEntry103;
  // Both limits are tested before count sizes a buffer, and by division, so that a huge count
  // cannot overflow a product. A version 103 file of 98 bytes has room for (98 - 8) / 45 = 2
  // entries. The earlier size test keeps size - 8 from wrapping.
  if (count > uint32_t(kTextureTableSize - entryCount) || count > (uint32_t(size) - 8) / entrySize) {
    QPKAPI::FCLOSE(stream);
    return false;
  }
  std::vector<uint8_t> directory(count * entrySize);
  if (std::fread(directory.data(), 1, directory.size(), stream) != directory.size()) {
    QPKAPI::FCLOSE(stream);
    return false;
  }
  // Every picture record must start inside the database: its header at least.
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* e = directory.data() + k * entrySize;
    const uint32_t offset = Le32(e + (version == 102 ? 17 : 37));
    if (offset > uint32_t(size) - 8) {
      QPKAPI::FCLOSE(stream);
      return false;
    }
  }
  // The stream is listed only after the last check has passed, so a refused load leaves the
  // entries and the list of open databases as they were.
  openDatabases[openCount++] = OpenDatabase{stream, QPKAPI::FindLibByHandle(stream) == nullptr};
  firstId = entryCount;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* e = directory.data() + k * entrySize;
    TextureEntry& t = TextureTable[entryCount + int(k)];
    t = TextureEntry{};
    CopyName(t.name, e);
    const uint8_t* rest = e + 16;
    if (version == 103) {
      CopyName(t.detailName, e + 16);
      t.colorKey = e[32] != 0;
      const uint32_t bits = Le32(e + 33);
      // The file holds the bit pattern of a float, so the bits are copied and not converted as a
      // number.
      std::memcpy(&t.detailScale, &bits, 4);
      rest = e + 37;
    } else {
      t.colorKey = e[16] != 0;
      rest = e + 17;
    }
    const uint32_t offset = Le32(rest);
    // With the base at 40000, a size of 5000 and an offset of 1200, the record is at 41200 in the
    // stream and may use the 3800 bytes left in its database.
    t.dataOffset = int32_t(base + long(offset));
    t.dataLimit = int32_t(uint32_t(size) - offset);
    t.width = rest[4] | rest[5] << 8;
    t.height = rest[6] | rest[7] << 8;
    t.file = stream;
    t.flip = uint8_t(flip);
    t.creationFlags = uint8_t(creationFlags);
    t.deviceHandle = -1;
  }
  entryCount += int(count);
  // A name cached as a miss may now exist among the new entries.
  cacheValid = false;
  return true;
}

int32_t TextureIdByName(const char* name, int* frames, int* width, int* height) {
  char key[256];
  UpperCopy(key, sizeof key, name ? name : "");
  int index = -1;
  if (cacheValid && std::strcmp(key, cachedKey) == 0) {
    index = cachedIndex;
  } else {
    for (int i = 0; i < entryCount && index < 0; ++i)
      if (SameIgnoringCase(TextureTable[i].name, key)) index = i;
    std::memcpy(cachedKey, key, sizeof key);
    cacheValid = true;
    cachedIndex = index < 0 ? 0 : index;
    if (index < 0) {
      LogPrint("Failed to locate texture '%s'\n", key);
      // The out parameters are left untouched here. 0 is also a real id, so a caller that must
      // know of a miss has to compare the entry's name with the one it asked for.
      return 0;
    }
  }
  // A cached miss comes back as entry 0 with its size.
  if (width) *width = TextureTable[index].width;
  if (height) *height = TextureTable[index].height;
  if (frames) {
    *frames = 1;
    // Frames are the directly following entries that share all but the last two characters of the
    // key: FIRE01 followed by FIRE02 and FIRE03 gives 3. The first other name ends the run, and a
    // key under three characters counts as one frame.
    const size_t length = std::strlen(key);
    if (length >= 3)
      for (int i = index + 1; i < entryCount && std::memcmp(TextureTable[i].name, key, length - 2) == 0; ++i)
        ++*frames;
  }
  return index;
}

namespace {
// Whether an entry's stream may still be read: a database opened from an archive reads through
// the archive's own stream, which goes when the archive is unlogged (the directories logged
// afresh, say); its textures then draw untextured instead of reading a closed stream.
bool StreamReadable(std::FILE* stream) {
  if (!stream) return false;
  for (int i = 0; i < openCount; ++i)
    if (openDatabases[i].stream == stream) return openDatabases[i].owned || QPKAPI::FindLibByHandle(stream) != nullptr;
  return false;
}
}  // namespace

void DownloadTexture(TextureEntry& entry) {
  // Set before anything can fail, so a picture that cannot be read is not tried again at every
  // bind; ReloadTextures clears the flag for another attempt.
  entry.loaded = 1;
  ImageFile image;
  if (!StreamReadable(entry.file) || std::fseek(entry.file, entry.dataOffset, SEEK_SET) != 0 ||
      !image.Read(entry.file, entry.dataLimit) || !image.pixels) {
    entry.deviceHandle = -1;  // drawn untextured
    return;
  }
  if (entry.flip) image.FlipVertical();
  image.GetPalette(entry.palette);
  if (UseGlide) {
    entry.deviceHandle = GlideCreateTexture(image.pixels.get(), image.width, image.height, entry.palette, 0);
  } else {
    // Rewrites the pixels and entry.palette in place, so it needs the palette fetched above and
    // must come before the texture is created. The Glide path keeps the picture's own palette.
    RemapTexturePalette(image.pixels.get(), image.width, image.height, entry.palette);
    entry.deviceHandle = D3DCreateTexture(image.pixels.get(), image.width, image.height, entry.palette,
                                          entry.creationFlags, 0, 0, __FILE__, __LINE__);
  }
}

int BindTextureD3D(int id) {
  if (id < 0 || id >= entryCount) {
    // An id outside the table selects handle -1, the same value an entry gets when its picture
    // cannot be read.
    D3DSetTexture(-1);
    return -1;
  }
  TextureEntry& entry = TextureTable[id];
  if (!entry.loaded) DownloadTexture(entry);
  D3DSetTexture(entry.deviceHandle);
  return entry.deviceHandle;
}

int BindTextureGlide(int id) {
  if (id < 0 || id >= entryCount) {
    GlideSetTexture(-1);
    return -1;
  }
  TextureEntry& entry = TextureTable[id];
  if (!entry.loaded) DownloadTexture(entry);
  GlideSetTexture(entry.deviceHandle);
  return entry.deviceHandle;
}

void PreloadTexture(int32_t id) {
  if (UseGlide) BindTextureGlide(id);
  else BindTextureD3D(id);
}

// Room is reserved again first; the pictures themselves come back one by one, as later binds find
// their loaded flags cleared.
void ReloadTextures() {
  surfacesReady = false;
  PreallocTextureSurfaces();
  for (int i = 0; i < entryCount; ++i) TextureTable[i].loaded = 0;
}

void D3DReloadTextures() {
  if (!UseGlide) D3DMarkAllTexturesDirty();
}

// Fetches the palette from the file, not the copy in the entry, which RemapTexturePalette may have
// changed. The buffer stays as it was if the id, the seek or the read fails.
void LoadTextureImage(uint8_t* palette768, int id) {
  if (id < 0 || id >= entryCount) return;
  const TextureEntry& entry = TextureTable[id];
  ImageFile image;
  if (!entry.file || std::fseek(entry.file, entry.dataOffset, SEEK_SET) != 0) return;
  if (image.Read(entry.file, entry.dataLimit)) image.GetPalette(palette768);
}

// Belongs after the last database is loaded, because a detail picture may lie in a later one than
// the entry that names it. An entry without a detail name gets 0, and so does one whose name is
// not found.
void RelinkTextureIds() {
  for (int i = 0; i < entryCount; ++i)
    TextureTable[i].detailId = TextureTable[i].detailName[0] ? TextureIdByName(TextureTable[i].detailName) : 0;
}

int GetDetailTexture(int id, float* scale) {
  if (id < 0 || id >= entryCount) {
    if (scale) *scale = 1.0f;
    return 0;
  }
  if (scale) *scale = TextureTable[id].detailScale;
  return TextureTable[id].detailId;
}

void WriteTextureReport() {
  std::FILE* f = std::fopen("texture.lst", "wb");
  if (!f) return;
  std::fprintf(f, "TEXTURE DATABASE REPORT:\n");
  for (int i = 0; i < entryCount; ++i) {
    const TextureEntry& t = TextureTable[i];
    std::fprintf(f, "(%d) %s: (%d,%d) [%d] ck%d\n", i, t.name, t.width, t.height, t.deviceHandle, t.colorKey);
  }
  std::fclose(f);
}

void LogTextureSlot(const char* label, int32_t handle) {
  const char* name = "noname";
  for (int i = 0; i < entryCount; ++i) {
    if (TextureTable[i].deviceHandle == handle) {
      name = TextureTable[i].name;
      break;
    }
  }
  char text[300];
  std::snprintf(text, sizeof text, "%s (%d)(%s)\n", label ? label : "", handle, name);
  EffectWorld().DisplayMessage(text);
}

int NearestPaletteIndex(const uint8_t* palette, int r, int g, int b) { return Nearest(palette, r, g, b, 0, 255); }

void RemapTexturePalette(uint8_t* pixels, int width, int height, uint8_t* palette) {
  auto closest = [palette](int i) {
    return uint8_t(Nearest(palette, palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 1, 253));
  };
  uint8_t map[256];
  // Pixels of near-black colours all move to index 0: (7, 7, 7) does, while (8, 0, 0) keeps its
  // index. If entry 0 was a visible colour, its own pixels move to the closest entry in 1..253,
  // which frees 0 for black.
  for (int i = 0; i <= 253; ++i) {
    const bool nearBlack = palette[i * 3] <= 7 && palette[i * 3 + 1] <= 7 && palette[i * 3 + 2] <= 7;
    map[i] = nearBlack ? 0 : i == 0 ? closest(0) : uint8_t(i);
  }
  // The last two indices are always vacated, and closest never picks them as a target.
  map[254] = closest(254);
  map[255] = closest(255);
  // Must wait until the map is built, since the near-black test and closest(0) need the old colour
  // of entry 0.
  palette[0] = palette[1] = palette[2] = 0;
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count; ++i) pixels[i] = map[pixels[i]];
}

// Closes the owned streams only; the list it walks must still be intact, so ResetTextureDatabase
// comes after it.
void CloseTextureDatabases() {
  for (int i = 0; i < openCount; ++i)
    if (openDatabases[i].owned) std::fclose(openDatabases[i].stream);
  openCount = 0;
  // No entry keeps a stream that may be gone: its texture draws untextured from now on.
  for (int i = 0; i < entryCount; ++i) TextureTable[i].file = nullptr;
}
