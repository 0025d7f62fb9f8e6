#include "DazeVezuv/gad_bitmap.h"

#include <algorithm>
#include <map>
#include <set>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/resource_files.h"
#include "GFX/bitmap.h"
#include "GFX/dc.h"
#include "GFX/ellipse.h"
#include "GFX/gm.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/state.h"

namespace {

struct CacheEntry {
  uint32_t transparent = 0;
  GFX_bitmap* bitmap = nullptr;
  GFX_DC* dc = nullptr;
};

// The cache and the list below are never destroyed: pictures held by objects that live until
// the program's end (the application's cursor images) are deleted after every static of this
// file would have gone.
std::map<std::string, CacheEntry>& Cache() {
  static auto* cache = new std::map<std::string, CacheEntry>;
  return *cache;
}

// Every GadBitmap alive, so that a cache release leaves none pointing at a freed image.
std::set<GadBitmap*>& Live() {
  static auto* live = new std::set<GadBitmap*>;
  return *live;
}

int g_releases = 0;
int g_fileLoads = 0;

}  // namespace

GadBitmap::GadBitmap(const char* name, bool asDC) : m_name(name ? name : "") {
  Live().insert(this);
  Load(m_name.c_str(), asDC);
}

GadBitmap::~GadBitmap() { Live().erase(this); }

void GadBitmap::Empty() {
  m_bitmap = nullptr;
  m_dc = nullptr;
}

bool GadBitmap::Load(const char* name, bool asDC) {
  const std::string file = name ? name : "";
  m_name = file;
  auto& cache = Cache();
  const auto found = cache.find(file);
  const bool needed = found == cache.end() || (asDC && !found->second.dc) || (!asDC && !found->second.bitmap);
  if (!needed) {
    const CacheEntry& entry = found->second;
    m_transparent = entry.transparent;
    m_bitmap = entry.bitmap;
    m_dc = entry.dc;
    if (m_bitmap) {
      m_width = m_bitmap->width;
      m_height = m_bitmap->height;
    } else {
      m_width = GFX_maxxDC(m_dc) + 1;
      m_height = GFX_maxyDC(m_dc) + 1;
    }
    return true;
  }

  int width = 0, height = 0, bits = 0;
  GFX_pixelFormat format{};
  Empty();
  if (!GetImageSize(file.c_str(), &width, &height, &bits, &format)) return false;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      int64_t(width) * int64_t(height) > kMaxPixels) {
    DebugPrintf("Picture '%s' has an unusable size %d x %d\n", file.c_str(), width, height);
    return false;
  }
  GFX_DC* display = gm.dc;
  if (!display) {
    DebugPrintf("Picture '%s' loaded without a display\n", file.c_str());
    return false;
  }
  ++g_fileLoads;
  GFX_pixelFormat displayFormat{};
  GFX_getPixelFormat(display, &displayFormat);
  GFX_DC* dc = GFX_createMemoryDC(width, height, int(GFX_getBitsPerPixel(display)), &displayFormat);
  if (!dc) GameApp::OutOfMemory();
  if (GFX_isPaletteDC(display)) {
    // A palette display: the picture is mapped to the display's colours, not to a blank palette.
    uint32_t palette[256] = {};
    const int count = std::min(GFX_getPaletteSize(display), 256);
    GFX_getPalette(display, palette, count, 0);
    GFX_setPalette(dc, palette, count, 0);
  }
  if (!LoadImageIntoDC(dc, file.c_str(), 0, 0, true)) {
    const int32_t code = GFX_result();
    GameApp::FatalError("Unable to load the picture '%s': %s", file.c_str(),
                        code ? GFX_errorMsg(code) : "the file cannot be read");
  }
  GFX_DC* previous = GFX_makeCurrentDC(dc);
  const uint32_t transparent = uint32_t(GFX_getPixelCoord(0, 0));
  GFX_makeCurrentDC(previous);

  GFX_bitmap* bitmap = nullptr;
  if (!asDC) {
    bitmap = GFX_getBitmapFromDC(dc, 0, 0, width, height, 1);
    GFX_destroyDC(dc);
    dc = nullptr;
    const int32_t code = GFX_result();
    if (code != grOK || !bitmap)
      GameApp::FatalError("Unable to copy the picture '%s': %s", file.c_str(), GFX_errorMsg(code));
  }
  m_transparent = transparent;
  m_bitmap = bitmap;
  m_dc = dc;
  m_width = width;
  m_height = height;
  // The entry takes what this load made; a picture of the other kind stays beside it.
  CacheEntry& entry = cache[file];
  entry.transparent = transparent;
  if (bitmap) entry.bitmap = bitmap;
  if (dc) entry.dc = dc;
  return true;
}

bool GadBitmap::Reload() {
  if (m_name.empty()) return false;
  const std::string name = m_name;
  return Load(name.c_str(), true);
}

void GadBitmap::ReleaseCache() {
  ++g_releases;
  for (auto& [name, entry] : Cache()) {
    GFX_unloadBitmap(entry.bitmap);
    if (entry.dc) GFX_destroyDC(entry.dc);
  }
  Cache().clear();
  for (GadBitmap* live : Live()) live->Empty();
}

int GadBitmap::ReleaseCount() { return g_releases; }
int GadBitmap::FileLoadCount() { return g_fileLoads; }
