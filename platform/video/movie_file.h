// The movie container read by the movie player: a header, an optional PCM sound track (a WAV
// image) and frames of 8-bit pixels with an optional palette and a list of changed rectangles.
// The layout is in this folder's README. The reader checks the whole file when it parses it,
// so decoding a parsed frame cannot read outside the file or write outside the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::video {

constexpr char kMovieMagic[4] = {'Q', 'M', 'O', 'V'};
constexpr uint16_t kMovieVersion = 1;
constexpr size_t kMovieHeaderSize = 32;
constexpr uint16_t kMovieHasSound = 1;
constexpr uint8_t kFrameHasPalette = 1;
constexpr uint8_t kRectRaw = 0;
constexpr uint8_t kRectRle = 1;
constexpr int kMaxMovieSide = 4096;
constexpr uint32_t kMaxMovieFrames = 1000000;

struct MovieRect {
  int x = 0, y = 0, w = 0, h = 0;
  uint8_t coding = kRectRaw;
  size_t dataOffset = 0;  // into the file image
  uint32_t dataSize = 0;
};

struct MovieFrame {
  bool hasPalette = false;
  size_t paletteOffset = 0;  // 768 bytes of red, green, blue
  std::vector<MovieRect> rects;
};

class MovieFile {
 public:
  // Parses a whole file image (which must outlive this object). False with a reason for
  // anything malformed: a bad magic or version, sizes out of range, a record or rectangle
  // past the end of the file, a rectangle outside the frame, pixel data of the wrong length.
  bool Parse(const uint8_t* data, size_t size, const char** error = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t frameCount() const { return static_cast<uint32_t>(frames_.size()); }
  uint32_t frameMicros() const { return frameMicros_; }
  const MovieFrame& frame(uint32_t i) const { return frames_[i]; }
  const uint8_t* palette(uint32_t i) const { return data_ + frames_[i].paletteOffset; }
  // The sound track's WAV image, or null.
  const uint8_t* sound() const { return soundSize_ ? data_ + soundOffset_ : nullptr; }
  uint32_t soundSize() const { return soundSize_; }

  // Writes frame i's rectangles into a destination of the frame's size or larger, the frame's
  // pixel (0, 0) at dest, mapping each pixel through remap (256 entries; null keeps it).
  void DecodeFrame(uint32_t i, uint8_t* dest, size_t pitch, const uint8_t* remap) const;

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  int width_ = 0, height_ = 0;
  uint32_t frameMicros_ = 0;
  size_t soundOffset_ = 0;
  uint32_t soundSize_ = 0;
  std::vector<MovieFrame> frames_;
};

// Run-length coding of a rectangle's pixels: a control byte c below 128 is followed by c + 1
// literal pixels; c of 128 or more by one pixel repeated (c - 128) + 1 times. Returns false
// when the data does not give exactly `count` pixels (out may be null: a check only).
bool DecodeRle(const uint8_t* in, size_t inSize, uint8_t* out, size_t count);

}  // namespace platform::video
