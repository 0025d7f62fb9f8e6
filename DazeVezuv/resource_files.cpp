/*
 * Finds fonts through the archive library and pictures through the loader chosen for their name.
 * Files opened here are closed here, while a loaded font or bitmap is handed to the caller.
 */
#include "DazeVezuv/resource_files.h"

#include <cstdio>

#include "DazeVezuv/image_loader.h"
#include "GFX/bitmap.h"
#include "GFX/font.h"
#include "qpkapilib/qpkapi.h"

GFX_font* LoadFontFile(const char* name) {
  int size = 0;
  FILE* file = QPKAPI::FOPEN(name, &size);
  if (!file) return nullptr;
  // The current position is passed as the font's start, because the member may lie inside a larger
  // archive.
  GFX_font* font = GFX_loadFontExt(file, std::ftell(file), size);
  QPKAPI::FCLOSE(file);
  return font;
}

bool ResourceExists(const char* name) {
  int size = 0;
  FILE* file = QPKAPI::FOPEN(name, &size);
  if (!file) return false;
  QPKAPI::FCLOSE(file);
  return true;
}

bool GetImageSize(const char* name, int* width, int* height, int* bitsPerPixel, GFX_pixelFormat* pixelFormat) {
  ImageLoader* loader = ImageLoader::FindLoader(name);
  // Without a loader the outputs are left untouched.
  return loader && loader->GetSize(name, width, height, bitsPerPixel, pixelFormat);
}

GFX_bitmap* LoadImageBitmap(const char* name, bool loadPalette) {
  ImageLoader* loader = ImageLoader::FindLoader(name);
  return loader ? loader->LoadBitmap(name, loadPalette) : nullptr;
}

bool LoadImageIntoDC(GFX_DC* dc, const char* name, int x, int y, bool loadPalette) {
  ImageLoader* loader = ImageLoader::FindLoader(name);
  return loader && loader->LoadIntoDC(dc, name, x, y, loadPalette);
}

bool LoadImagePalette(const char* name, uint32_t entries[256]) {
  GFX_bitmap* bitmap = LoadImageBitmap(name, true);
  if (!bitmap) return false;
  const bool hasPalette = bitmap->palette && bitmap->bitsPerPixel <= 8;
  if (hasPalette) {
    const int count = 1 << bitmap->bitsPerPixel;
    // A 4-bit image fills entries 0 to 15 and zeroes 16 to 255; the mask clears the reserved byte.
    for (int i = 0; i < 256; ++i) entries[i] = i < count ? (bitmap->palette[i] & 0xFFFFFFu) : 0;
  }
  // The bitmap is released on both outcomes, so hasPalette had to be worked out earlier.
  GFX_unloadBitmap(bitmap);
  return hasPalette;
}
