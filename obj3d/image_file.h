// 8-bit palettised pictures: IFF (planar ILBM and chunky), PCX and GIF decoded here, JPEG only
// recognised. Textures keep the raw file bytes in their databases as a stream record
// (i32 kind, i32 size, the bytes) and decode them on first use.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class ImageFile {
 public:
  enum Kind : int { kNone = 0, kGif = 1, kPcx = 2, kLbm = 3, kJpg = 4 };

  ImageFile() = default;
  // Loads a picture through the archives. With probe, tries name + ".LBM", ".PCX", ".GIF",
  // ".JPG" in this order; without, the extension of the name gives the kind.
  ImageFile(const char* name, bool probe);
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Reads one stream record and decodes it. `available` is how many bytes the record may take
  // from the stream's current position (-1: up to the stream's end). False when the record is
  // refused (kind outside 1..4, size below 1 or beyond what is available, short read).
  bool Read(std::FILE* stream, long available = -1);
  // Writes the stream record when raw bytes are present.
  bool Write(std::FILE* stream) const;
  void FlipVertical();
  void GetPalette(uint8_t* dest) const;

  int kind = kNone;
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[]> pixels;  // width x height, rows top to bottom; null when not decoded
  uint8_t palette[768] = {};          // 8 bits a channel, the two low bits clear
  std::unique_ptr<uint8_t[]> data;    // the raw file
  int dataSize = 0;
  std::string name;                   // the name actually used

 private:
  void Decode();
};

// The largest picture decoded (each side and the pixel count); larger ones give no pixels.
constexpr int kImageMaxSide = 8192;
constexpr int64_t kImageMaxPixels = int64_t(4096) * 4096;
