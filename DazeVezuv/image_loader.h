// The registry of image loaders chosen by a file name's extension: ".jpg" (JPEG through the
// graphics library's libjpeg reader) and ".bmp" (Windows bitmap). Each loader finds its file
// through the archive library, so pictures may lie in a logged archive or directory.
#pragma once
#include <string>

struct GFX_bitmap;
struct GFX_DC;
struct GFX_pixelFormat;

class ImageLoader {
 public:
  explicit ImageLoader(const char* extension) : m_extension(extension) {}
  virtual ~ImageLoader() = default;
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  // The base answers failure for every operation.
  virtual bool GetSize(const char* fileName, int* width, int* height, int* bitsPerPixel, GFX_pixelFormat* pixelFormat);
  // A new memory bitmap, or null.
  virtual GFX_bitmap* LoadBitmap(const char* fileName, bool loadPalette);
  virtual bool LoadIntoDC(GFX_DC* dc, const char* fileName, int dstX, int dstY, bool loadPalette);

  // The extension with its dot.
  const char* GetExtension() const { return m_extension.c_str(); }

  // The loader for the text from the name's last '.' on, compared without regard to case; null
  // for a name without a dot or an extension no loader reads.
  static ImageLoader* FindLoader(const char* fileName);

 private:
  std::string m_extension;
};

class JpegLoader : public ImageLoader {
 public:
  JpegLoader() : ImageLoader(".jpg") {}
  bool GetSize(const char* fileName, int* width, int* height, int* bitsPerPixel, GFX_pixelFormat* pixelFormat) override;
  // Decoded at full colour: the palette argument is not used.
  GFX_bitmap* LoadBitmap(const char* fileName, bool loadPalette) override;
  // Decodes into a bitmap, copies it through a temporary DC of its own format into the
  // destination; the bitmap is freed in every case. True only when the temporary DC was made.
  bool LoadIntoDC(GFX_DC* dc, const char* fileName, int dstX, int dstY, bool loadPalette) override;
};

class BmpLoader : public ImageLoader {
 public:
  BmpLoader() : ImageLoader(".bmp") {}
  bool GetSize(const char* fileName, int* width, int* height, int* bitsPerPixel, GFX_pixelFormat* pixelFormat) override;
  GFX_bitmap* LoadBitmap(const char* fileName, bool loadPalette) override;
  bool LoadIntoDC(GFX_DC* dc, const char* fileName, int dstX, int dstY, bool loadPalette) override;
};
