/*
 * Checks a movie image once, front to back, and later decodes frames from the offsets noted on the
 * way. Parse stores positions into the caller's image instead of copying pixels, and runs the
 * run-length blocks through the decoder without output. DecodeFrame relies on those checks and
 * reads pixel data with no bounds tests of its own. A Parse that fails may leave header fields and
 * some frames filled in, so the object is usable only after a true result.
 */
#include "platform/video/movie_file.h"

#include <cstring>

namespace platform::video {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Walks run-length data, handing each pixel to put(index, value); false when the data does not
// give exactly count pixels.
template <class Put>
bool WalkRle(const uint8_t* in, size_t inSize, size_t count, Put put) {
  size_t i = 0, n = 0;
  while (i < inSize) {
    const uint8_t c = in[i++];
    // The low seven bits hold the length less one: 0x82 0x05 gives three pixels of value 5, and
    // 0x02 is followed by three literals.
    const size_t len = (c & 0x7Fu) + 1;
    // Tested before the pixels are put, so put is never given an index of count or more.
    if (n + len > count) return false;
    if (c & 0x80u) {
      if (i >= inSize) return false;
      const uint8_t v = in[i++];
      for (size_t k = 0; k < len; ++k) put(n++, v);
    } else {
      if (len > inSize - i) return false;
      for (size_t k = 0; k < len; ++k) put(n++, in[i++]);
    }
  }
  return n == count;
}

// Run-length data already checked at parse time, written row by row into a rectangle w pixels
// wide: runs and literals are cut at the row ends.
void DecodeRleRect(const uint8_t* in, size_t inSize, uint8_t* origin, size_t pitch, size_t w, const uint8_t* remap) {
  uint8_t* row = origin;
  size_t x = 0, i = 0;
  while (i < inSize) {
    const uint8_t c = in[i++];
    size_t len = (c & 0x7Fu) + 1;
    const bool run = (c & 0x80u) != 0;
    // A run's value is mapped once here, literals as they are copied. Reading in[i] unchecked
    // relies on WalkRle having accepted the same bytes.
    const uint8_t value = run ? (remap ? remap[in[i]] : in[i]) : 0;
    if (run) ++i;
    while (len > 0) {
      // Takes what still fits in the row: with w = 5, x = 3 and a run of 4, two pixels end this
      // row and two begin the next.
      const size_t n = len < w - x ? len : w - x;
      if (run) {
        std::memset(row + x, value, n);
      } else if (remap) {
        for (size_t k = 0; k < n; ++k) row[x + k] = remap[in[i + k]];
      } else {
        std::memcpy(row + x, in + i, n);
      }
      if (!run) i += n;
      x += n;
      len -= n;
      // After the rectangle's last pixel row points below it, but the checked input is used up by
      // then, so nothing is written there.
      if (x == w) {
        x = 0;
        row += pitch;
      }
    }
  }
}

}  // namespace

bool DecodeRle(const uint8_t* in, size_t inSize, uint8_t* out, size_t count) {
  if (!out) return WalkRle(in, inSize, count, [](size_t, uint8_t) {});
  return WalkRle(in, inSize, count, [out](size_t n, uint8_t v) { out[n] = v; });
}

bool MovieFile::Parse(const uint8_t* data, size_t size, const char** error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Cleared before any test, so a reused object keeps no frames of the previous image even when
  // this parse fails.
  frames_.clear();
  data_ = data;
  size_ = size;
  if (!data || size < kMovieHeaderSize) return fail("shorter than the header");
  if (std::memcmp(data, kMovieMagic, 4) != 0) return fail("not a movie file");
  if (U16(data + 4) != kMovieVersion) return fail("unknown version");
  const uint16_t flags = U16(data + 6);
  width_ = U16(data + 8);
  height_ = U16(data + 10);
  const uint32_t count = U32(data + 12);
  frameMicros_ = U32(data + 16);
  const uint32_t soundOffset = U32(data + 20);
  const uint32_t soundSize = U32(data + 24);
  const uint32_t firstFrame = U32(data + 28);
  if (width_ < 1 || height_ < 1 || width_ > kMaxMovieSide || height_ > kMaxMovieSide)
    return fail("frame size out of range");
  if (count < 1 || count > kMaxMovieFrames) return fail("frame count out of range");
  if (frameMicros_ < 1 || frameMicros_ > 10000000) return fail("frame time out of range");
  soundOffset_ = 0;
  soundSize_ = 0;
  if (flags & kMovieHasSound) {
    // The offset is tested against size before the subtraction, which could otherwise wrap and let
    // a bad length through.
    if (soundSize == 0 || soundOffset < kMovieHeaderSize || soundOffset > size || soundSize > size - soundOffset)
      return fail("sound track outside the file");
    soundOffset_ = soundOffset;
    soundSize_ = soundSize;
  }
  if (firstFrame < kMovieHeaderSize || firstFrame > size) return fail("frames outside the file");

  size_t pos = firstFrame;
  // The count is the file's own claim, so it reserves 4096 entries at most; beyond that the vector
  // grows as records prove to be there.
  frames_.reserve(count < 4096 ? count : 4096);
  for (uint32_t f = 0; f < count; ++f) {
    if (size - pos < 4) return fail("frame record past the end");
    const uint32_t recordSize = U32(data + pos);
    pos += 4;
    // Three bytes are the least a record can hold: the flags and a 16-bit rectangle count.
    if (recordSize > size - pos || recordSize < 3) return fail("frame record past the end");
    // From here on lengths are tested against this record's end, so no field can reach into the
    // next record. pos never passes end, which keeps end - pos from wrapping.
    const size_t end = pos + recordSize;
    MovieFrame frame;
    const uint8_t frameFlags = data[pos++];
    if (frameFlags & kFrameHasPalette) {
      if (end - pos < 768) return fail("palette past the end of its record");
      frame.hasPalette = true;
      frame.paletteOffset = pos;
      pos += 768;
    }
    if (end - pos < 2) return fail("rectangle count past the end of its record");
    const uint16_t rects = U16(data + pos);
    pos += 2;
    for (uint16_t r = 0; r < rects; ++r) {
      if (end - pos < 13) return fail("rectangle past the end of its record");
      MovieRect rect;
      rect.x = U16(data + pos);
      rect.y = U16(data + pos + 2);
      rect.w = U16(data + pos + 4);
      rect.h = U16(data + pos + 6);
      rect.coding = data[pos + 8];
      rect.dataSize = U32(data + pos + 9);
      pos += 13;
      // The fields are 16-bit values held in int, so these sums cannot overflow.
      if (rect.w < 1 || rect.h < 1 || rect.x + rect.w > width_ || rect.y + rect.h > height_)
        return fail("rectangle outside the frame");
      if (rect.dataSize > end - pos) return fail("pixel data past the end of its record");
      rect.dataOffset = pos;
      const size_t pixels = size_t(rect.w) * size_t(rect.h);
      if (rect.coding == kRectRaw) {
        if (rect.dataSize != pixels) return fail("raw pixel data of the wrong length");
      } else if (rect.coding == kRectRle) {
        // A dry run without output; its success is what lets DecodeRleRect go unchecked.
        if (!DecodeRle(data + pos, rect.dataSize, nullptr, pixels)) return fail("bad run-length data");
      } else {
        return fail("unknown rectangle coding");
      }
      pos += rect.dataSize;
      frame.rects.push_back(rect);
    }
    // Bytes left over after the last rectangle also reject the file.
    if (pos != end) return fail("frame record of the wrong size");
    frames_.push_back(std::move(frame));
  }
  if (error) *error = nullptr;
  return true;
}

// Pixels outside the rectangles keep what dest held, so a frame that changes part of the picture
// needs the earlier one already there. An index past the last frame or a null dest writes nothing.
void MovieFile::DecodeFrame(uint32_t i, uint8_t* dest, size_t pitch, const uint8_t* remap) const {
  if (i >= frames_.size() || !dest) return;
  for (const MovieRect& r : frames_[i].rects) {
    const uint8_t* in = data_ + r.dataOffset;
    uint8_t* origin = dest + size_t(r.y) * pitch + size_t(r.x);
    const size_t w = size_t(r.w);
    if (r.coding == kRectRaw) {
      for (int y = 0; y < r.h; ++y) {
        uint8_t* row = origin + size_t(y) * pitch;
        const uint8_t* src = in + size_t(y) * w;
        if (remap) {
          for (size_t x = 0; x < w; ++x) row[x] = remap[src[x]];
        } else {
          std::memcpy(row, src, w);
        }
      }
    } else {
      DecodeRleRect(in, r.dataSize, origin, pitch, w, remap);
    }
  }
}

}  // namespace platform::video
