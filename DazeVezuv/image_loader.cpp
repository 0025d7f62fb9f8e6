/*
 * Finds a loader for a picture's name and reads the picture through GFX. FindLoader returns a
 * loader that the registry owns, so callers must not delete it. Each JPEG or BMP operation then
 * opens the name as an ArchiveFile and hands GFX the stream, the member's offset and its size. The
 * stream closes when the operation returns, on failure too.
 */
#include "DazeVezuv/image_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "DazeVezuv/debug_printf.h"
#include "GFX/bitmap.h"
#include "GFX/blit.h"
#include "GFX/dc.h"
#include "GFX/jpeg.h"
#include "qpkapilib/qpkapi.h"

namespace {

// A file opened through the archive library: the stream stands at the member's first byte.
class ArchiveFile {
 public:
  explicit ArchiveFile(const char* name) : m_file(QPKAPI::FOPEN(name, &m_size)) {
    if (m_file) m_offset = std::ftell(m_file);
  }
  ~ArchiveFile() {
    if (m_file) QPKAPI::FCLOSE(m_file);
  }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;
  FILE* File() const { return m_file; }
  long Offset() const { return m_offset; }
  long Size() const { return m_size; }

 private:
  // Must stay declared before m_file: members are initialised in this order, and FOPEN writes the
  // size while m_file is being initialised. Declared after it, the 0 here would wipe that size.
  int m_size = 0;
  long m_offset = 0;
  FILE* m_file;
};

// Orders loaders by extension text instead of by pointer, ignoring case, so ".JPG" finds the
// ".jpg" loader.
struct ByExtension {
  bool operator()(const ImageLoader* a, const ImageLoader* b) const {
    return StrICmp(a->GetExtension(), b->GetExtension()) < 0;
  }
};

// The process-wide registry; it owns its loaders and is filled on the first look-up.
struct Registry {
  std::set<ImageLoader*, ByExtension> loaders;
  ~Registry() {
    for (ImageLoader* loader : loaders) delete loader;
  }
};
Registry g_registry;

}  // namespace

bool ImageLoader::GetSize(const char*, int*, int*, int*, GFX_pixelFormat*) { return false; }
GFX_bitmap* ImageLoader::LoadBitmap(const char*, bool) { return nullptr; }
bool ImageLoader::LoadIntoDC(GFX_DC*, const char*, int, int, bool) { return false; }

ImageLoader* ImageLoader::FindLoader(const char* fileName) {
  const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
  if (!dot) return nullptr;
  if (g_registry.loaders.empty()) {
    g_registry.loaders.insert(new JpegLoader);
    g_registry.loaders.insert(new BmpLoader);
  }
  // A plain base loader serves as the search key, which is why ImageLoader can't be abstract.
  // "photo.old.JPG" gives the key ".JPG" and finds the JPEG loader; "photo.jpeg" finds none.
  const ImageLoader key(dot);
  const auto found = g_registry.loaders.find(const_cast<ImageLoader*>(&key));
  return found == g_registry.loaders.end() ? nullptr : *found;
}

// ---- JPEG ----

bool JpegLoader::GetSize(const char* fileName, int* width, int* height, int* bitsPerPixel,
                         GFX_pixelFormat* pixelFormat) {
  ArchiveFile f(fileName);
  if (!f.File()) return false;
  return GFX_getJPEGSizeExt(f.File(), f.Offset(), f.Size(), width, height, bitsPerPixel, pixelFormat) > 0;
}

GFX_bitmap* JpegLoader::LoadBitmap(const char* fileName, bool) {
  ArchiveFile f(fileName);
  if (!f.File()) return nullptr;
  return GFX_loadJPEGExt(f.File(), f.Offset(), f.Size(), 0);
}

bool JpegLoader::LoadIntoDC(GFX_DC* dc, const char* fileName, int dstX, int dstY, bool loadPalette) {
  GFX_bitmap* bitmap = LoadBitmap(fileName, loadPalette);
  if (!bitmap) return false;
  // The temporary DC takes the bitmap's own size and format, leaving the blit to carry the picture
  // into the destination DC.
  GFX_DC* temp = GFX_createMemoryDC(bitmap->width, bitmap->height, bitmap->bitsPerPixel, bitmap->pixelFormat);
  if (temp) {
    GFX_putBitmap(temp, 0, 0, bitmap, 0);
    GFX_bitBlt(dc, temp, 0, 0, bitmap->width, bitmap->height, dstX, dstY, 0);
    GFX_destroyDC(temp);
  }
  GFX_unloadBitmap(bitmap);
  return temp != nullptr;
}

// ---- BMP ----

bool BmpLoader::GetSize(const char* fileName, int* width, int* height, int* bitsPerPixel,
                        GFX_pixelFormat* pixelFormat) {
  ArchiveFile f(fileName);
  if (!f.File()) return false;
  return GFX_getBitmapSizeExt(f.File(), f.Offset(), f.Size(), width, height, bitsPerPixel, pixelFormat) != 0;
}

GFX_bitmap* BmpLoader::LoadBitmap(const char* fileName, bool loadPalette) {
  ArchiveFile f(fileName);
  if (!f.File()) return nullptr;
  return GFX_loadBitmapExt(f.File(), f.Offset(), f.Size(), loadPalette ? 1 : 0);
}

// Unlike the JPEG loader, this one reads straight into the destination, with no bitmap or
// temporary DC between.
bool BmpLoader::LoadIntoDC(GFX_DC* dc, const char* fileName, int dstX, int dstY, bool loadPalette) {
  ArchiveFile f(fileName);
  if (!f.File()) return false;
  return GFX_loadBitmapIntoDCExt(dc, f.File(), f.Offset(), f.Size(), dstX, dstY, loadPalette ? 1 : 0) != 0;
}
