// The framework's way to its resource files: every name goes through the archive library, so
// fonts and pictures may lie in a logged archive or directory; pictures are read by the image
// loader of their extension.
#pragma once
#include <cstdint>

struct GFX_bitmap;
struct GFX_DC;
struct GFX_font;
struct GFX_pixelFormat;

// The font read from the file's member; null when the name is not found or the font is bad.
GFX_font* LoadFontFile(const char* name);
// True when the archive library finds the name.
bool ResourceExists(const char* name);
// The image operations of the loader for the name's extension; false or null without one.
bool GetImageSize(const char* name, int* width, int* height, int* bitsPerPixel, GFX_pixelFormat* pixelFormat);
GFX_bitmap* LoadImageBitmap(const char* name, bool loadPalette);
bool LoadImageIntoDC(GFX_DC* dc, const char* name, int x, int y, bool loadPalette);
// Fills 256 palette entries (blue, green, red, reserved bytes) from a palette image; false when
// the image cannot be read or has no palette.
bool LoadImagePalette(const char* name, uint32_t entries[256]);
