/*
 * Turns the raw bytes of IFF, PCX and GIF pictures into one byte per pixel, top row first, plus a
 * 256-colour palette. A constructor or Read stores the raw bytes and the kind, then Decode runs
 * two steps for that kind: an Info function checks the header and yields size and palette, and a
 * Pixels function unpacks the rows. The Pixels functions lean on what their Info function has
 * checked, so the order matters. Rows pass through a RowWriter, which clips them to the bitmap.
 * The raw bytes stay beside the pixels so that Write can store them unchanged.
 */
#include "obj3d/image_file.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qpkapilib/qpkapi.h"

namespace {

// Built byte by byte, so the result does not depend on the host's byte order: 0x40, 0x01 gives
// 320.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Writes decoded rows into the bitmap, dropping rows below it and pixels beyond its width.
class RowWriter {
 public:
  // Borrows the bitmap, which must outlive the writer. A row shorter than the width leaves its
  // remaining pixels as they were, which is zero after Decode's allocation.
  RowWriter(uint8_t* pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}
  void Put(int row, const uint8_t* src, int count) {
    if (row < 0 || row >= height_ || count <= 0) return;
    std::memcpy(pixels_ + size_t(row) * size_t(width_), src, size_t(count < width_ ? count : width_));
  }

 private:
  uint8_t* pixels_;
  int width_;
  int height_;
};

// ---- IFF ----

// The data of the first chunk with this id, searched from byte 12; null when absent.
const uint8_t* FindIffChunk(const uint8_t* d, size_t size, const char* id, size_t* length) {
  // Byte 12 lies behind the FORM id, its length and the form type. A chunk at 12 with 5 data bytes
  // ends at 25; the zero pad there is skipped and the next id is read at 26.
  size_t pos = 12;
  while (pos < size) {
    if (d[pos] == 0) {  // padding after an odd-length chunk
      ++pos;
      continue;
    }
    if (size - pos < 8) return nullptr;
    const size_t len = Be32(d + pos + 4);
    // The wanted chunk is accepted even when its length runs past the file, cut to the bytes left.
    // An unwanted chunk that overruns ends the search, since no next id can be located.
    if (std::memcmp(d + pos, id, 4) == 0) {
      *length = len < size - pos - 8 ? len : size - pos - 8;
      return d + pos + 8;
    }
    if (len > size - pos - 8) return nullptr;
    pos += 8 + len;
  }
  return nullptr;
}

bool IffInfo(const uint8_t* d, size_t size, int* w, int* h, uint8_t* pal) {
  if (size < 12 || std::memcmp(d, "FORM", 4) != 0) return false;
  size_t len = 0;
  const uint8_t* bmhd = FindIffChunk(d, size, "BMHD", &len);
  // Eleven bytes reach up to the compression byte at offset 10, which IffPixels reads without a
  // further check.
  if (!bmhd || len < 11) return false;
  *w = Be16(bmhd);
  *h = Be16(bmhd + 2);
  const uint8_t* cmap = FindIffChunk(d, size, "CMAP", &len);
  if (cmap) {
    // Channels are reduced to 6 bits here and Decode shifts them back up, so 255 becomes 63 and
    // then 252. Colours missing from a short chunk stay black.
    for (size_t i = 0; i < 768 && i < len; ++i) pal[i] = uint8_t(cmap[i] / 4);
  }
  return true;
}

void IffPixels(const uint8_t* d, size_t size, RowWriter& out, int width, int height) {
  size_t len = 0;
  // Not tested for null, because IffInfo has already found this chunk in the same bytes.
  const uint8_t* bmhd = FindIffChunk(d, size, "BMHD", &len);
  if (bmhd[9] == 1) return;  // masked pictures are not read
  const bool byteRun = bmhd[10] == 1;
  const bool planar = std::memcmp(d + 8, "ILBM", 4) == 0;
  const uint8_t* body = FindIffChunk(d, size, "BODY", &len);
  if (!body) return;
  // Each plane's row is padded to 16 bits: width 20 takes 4 bytes a plane, 32 for the eight
  // planes. Chunky rows are padded to an even length, so 21 pixels take 22 bytes.
  const size_t planeRow = size_t((width + 15) / 16) * 2;
  const size_t rowBytes = planar ? planeRow * 8 : size_t((width + 1) & ~1);
  std::vector<uint8_t> row(rowBytes);
  std::vector<uint8_t> chunky(static_cast<size_t>(width));
  size_t in = 0;
  for (int y = 0; y < height; ++y) {
    size_t filled = 0;
    if (byteRun) {
      while (filled < rowBytes && in < len) {
        // The control byte selects the step: 128 does nothing, 254 repeats the next byte 3 times,
        // and 2 copies the next 3 bytes.
        const int n = body[in++];
        if (n == 128) continue;
        if (n > 128) {
          if (in >= len) break;
          const uint8_t v = body[in++];
          for (int k = 0; k < 257 - n && filled < rowBytes; ++k) row[filled++] = v;
        } else {
          // Literals past the row's end are still consumed, so the next row starts on a control
          // byte and not inside this run.
          for (int k = 0; k < n + 1 && in < len; ++k) {
            if (filled < rowBytes) row[filled++] = body[in];
            ++in;
          }
        }
      }
    } else {
      while (filled < rowBytes && in < len) row[filled++] = body[in++];
    }
    // The buffer is reused between rows; without this, data ending mid-row would show the tail of
    // the previous row.
    if (filled < rowBytes) std::memset(row.data() + filled, 0, rowBytes - filled);
    if (planar) {
      for (int x = 0; x < width; ++x) {
        int v = 0;
        for (int plane = 0; plane < 8; ++plane) {
          // The leftmost pixel is the top bit, and plane 0 supplies the lowest bit of the colour
          // index. Pixel 10 comes from bit 5 of byte 1 in each plane.
          const uint8_t b = row[size_t(plane) * planeRow + size_t(x >> 3)];
          v |= ((b >> (7 - (x & 7))) & 1) << plane;
        }
        chunky[size_t(x)] = uint8_t(v);
      }
      out.Put(y, chunky.data(), width);
    } else {
      out.Put(y, row.data(), width);
    }
    if (in >= len) break;
  }
}

// ---- PCX ----

constexpr size_t kPcxHeader = 128;
constexpr int kPcxRowBuffer = 16384;  // the longest row (bytes a line) that is decoded

bool PcxInfo(const uint8_t* d, size_t size, int* w, int* h, uint8_t* pal) {
  // Header and palette together need 896 bytes; PcxPixels relies on this when it subtracts the
  // palette from the size. The sides come from inclusive corners, so 0 to 319 gives 320.
  if (size < kPcxHeader + 768) return false;
  *w = int(Le16(d + 8)) - int(Le16(d + 4)) + 1;
  *h = int(Le16(d + 10)) - int(Le16(d + 6)) + 1;
  const uint8_t* p = d + size - 768;
  for (int i = 0; i < 768; ++i) pal[i] = uint8_t(p[i] / 4);
  return true;
}

void PcxPixels(const uint8_t* d, size_t size, RowWriter& out, int height) {
  const int bytesPerLine = Le16(d + 66);
  if (bytesPerLine > kPcxRowBuffer) return;
  // A run may start on the row's last byte and write up to 63 values, so the 64 spare bytes absorb
  // the overshoot.
  std::vector<uint8_t> row(size_t(bytesPerLine) + 64);
  const size_t end = size - 768;  // the palette follows the pixel data
  size_t in = kPcxHeader;
  for (int y = 0; y < height && in < end; ++y) {
    int filled = 0;
    while (filled < bytesPerLine && in < end) {
      const uint8_t b = d[in++];
      // The two top bits mark a run and the low six hold its count: 0xC5 followed by 7 writes five
      // 7s.
      if (b >= 192) {
        const uint8_t v = in < end ? d[in++] : 0;
        for (int k = 0; k < (b & 63); ++k) row[size_t(filled++)] = v;
      } else {
        row[size_t(filled++)] = b;
      }
    }
    // Whatever a run wrote past the line is dropped, not carried into the next row.
    out.Put(y, row.data(), filled < bytesPerLine ? filled : bytesPerLine);
  }
}

// ---- GIF ----

struct GifLayout {
  size_t lzw = 0;  // offset of the LZW minimum code size byte
  bool interlaced = false;
};

bool GifInfo(const uint8_t* d, size_t size, int* w, int* h, uint8_t* pal, GifLayout* layout) {
  if (size < 13) return false;
  const uint8_t flags = d[10];
  size_t pos = 13;
  if (flags & 0x80) {
    // The low three bits give the table size: 7 means 256 colours or 768 bytes, the most that pal
    // can hold.
    const size_t n = size_t(3) << ((flags & 7) + 1);
    if (size - pos < n) return false;
    for (size_t i = 0; i < n; ++i) pal[i] = uint8_t(d[pos + i] / 4);
    pos += n;
  }
  // Extension blocks before the first picture are skipped.
  while (pos < size && d[pos] == 0x21) {
    // Steps over the introducer and label, then over length-prefixed sub-blocks until the zero
    // length that ends them.
    pos += 2;
    while (pos < size && d[pos] != 0) pos += size_t(d[pos]) + 1;
    ++pos;
  }
  // The size is taken from the picture's own 10-byte descriptor, not from the screen size in the
  // file header.
  if (pos >= size || d[pos] != 0x2C || size - pos < 10) return false;
  *w = Le16(d + pos + 5);
  *h = Le16(d + pos + 7);
  const uint8_t packed = d[pos + 9];
  pos += 10;
  // A local table overwrites the global colours from entry 0; entries beyond its length keep the
  // global values.
  if (packed & 0x80) {
    const size_t n = size_t(3) << ((packed & 7) + 1);
    if (size - pos < n) return false;
    for (size_t i = 0; i < n; ++i) pal[i] = uint8_t(d[pos + i] / 4);
    pos += n;
  }
  if (pos >= size) return false;
  layout->lzw = pos;
  layout->interlaced = (packed & 0x40) != 0;
  return true;
}

// Gathers single pixels into rows and decides where each finished row goes, so the LZW loop need
// not know about interlacing.
class GifRows {
 public:
  GifRows(RowWriter& out, int width, int height, bool interlaced)
      : out_(out), row_(size_t(width)), height_(height), interlaced_(interlaced) {}
  void Put(uint8_t v) {
    if (done_) return;
    row_[filled_++] = v;
    if (filled_ < row_.size()) return;
    out_.Put(y_, row_.data(), int(row_.size()));
    filled_ = 0;
    if (!interlaced_) {
      if (++y_ >= height_) y_ = 0;
      return;
    }
    // Interlaced rows come in four passes. For height 10 the order is 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    y_ += kStep[pass_];
    // A loop, because small pictures have empty passes: at height 2, row 0 is followed directly by
    // row 1 of the last pass.
    while (y_ >= height_) {
      if (++pass_ >= 4) {
        done_ = true;
        return;
      }
      y_ = kStart[pass_];
    }
  }

 private:
  RowWriter& out_;
  std::vector<uint8_t> row_;
  size_t filled_ = 0;
  int y_ = 0;
  int pass_ = 0;
  int height_;
  bool interlaced_;
  bool done_ = false;
};

void GifPixels(const uint8_t* d, size_t size, const GifLayout& layout, RowWriter& out, int width,
               int height) {
  const int minSize = d[layout.lzw];
  // Codes start one bit wider than this value and may not exceed 12 bits, so 11 is the largest
  // usable size.
  if (minSize < 1 || minSize > 11) return;
  // The code bytes of all data sub-blocks, up to the zero-length one or the file end.
  std::vector<uint8_t> codes;
  size_t pos = layout.lzw + 1;
  while (pos < size && d[pos] != 0) {
    // A code may straddle two sub-blocks, so their contents are joined before any bits are read.
    const size_t n = d[pos++];
    const size_t take = n < size - pos ? n : size - pos;
    codes.insert(codes.end(), d + pos, d + pos + take);
    pos += take;
  }

  constexpr int kCodes = 4096;
  // A code's string is its prefix code's string plus one suffix byte; first holds the string's
  // opening byte. The tables are static, so two GIF decodes must not run at once.
  static uint16_t prefix[kCodes];
  static uint8_t suffix[kCodes];
  static uint8_t first[kCodes];
  static uint8_t stack[kCodes];
  // With a minimum size of 8, clear is 256, end is 257, new strings start at 258 and codes begin 9
  // bits wide.
  const int clear = 1 << minSize;
  const int end = clear + 1;
  for (int i = 0; i < clear; ++i) {
    prefix[i] = 0;
    suffix[i] = uint8_t(i);
    first[i] = uint8_t(i);
  }
  int codeWidth = minSize + 1;
  int limit = 1 << codeWidth;
  int next = clear + 2;
  int previous = -1;
  GifRows rows(out, width, height, layout.interlaced);

  size_t bitPos = 0;
  const size_t totalBits = codes.size() * 8;
  while (bitPos + size_t(codeWidth) <= totalBits) {
    int code = 0;
    for (int b = 0; b < codeWidth; ++b, ++bitPos)
      code |= ((codes[bitPos >> 3] >> (bitPos & 7)) & 1) << b;
    if (code == clear) {
      codeWidth = minSize + 1;
      limit = 1 << codeWidth;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) return;
    if (code > next || (code == next && previous < 0)) return;  // a broken stream
    // The new entry is stored before output because the code may be that very entry. Its last byte
    // is then the previous string's first byte: after A, it stands for AA.
    if (previous >= 0 && next < kCodes) {
      prefix[next] = uint16_t(previous);
      first[next] = first[previous];
      suffix[next] = code == next ? first[previous] : first[code];
      // Codes widen as the table fills, from 9 to 10 bits when next reaches 512, and stay at 12
      // bits from then on once that width is reached.
      if (++next == limit && codeWidth < 12) {
        ++codeWidth;
        limit <<= 1;
      }
    }
    if (code >= next) return;  // only when the full table could not take the new code
    int depth = 0;
    // The chain runs from the last byte to the first, so the stack is needed to emit the string in
    // reading order.
    for (int c = code;; c = prefix[c]) {
      stack[depth++] = suffix[c];
      if (c < clear || depth >= kCodes) break;
    }
    while (depth > 0) rows.Put(stack[--depth]);
    previous = code;
  }
}

bool HasSuffix(const std::string& s, const char* suffix) {
  return s.size() >= 4 && s.compare(s.size() - 4, 4, suffix) == 0;
}

}  // namespace

ImageFile::ImageFile(const char* fileName, bool probe) {
  if (!fileName || !*fileName) return;
  if (probe) {
    static const struct {
      const char* ext;
      int kind;
    } kProbe[] = {{".LBM", kLbm}, {".PCX", kPcx}, {".GIF", kGif}, {".JPG", kJpg}};
    for (const auto& p : kProbe) {
      const std::string candidate = std::string(fileName) + p.ext;
      // Opened just to learn whether the name exists; the contents are loaded further down.
      if (std::FILE* f = QPKAPI::FOPEN(candidate.c_str(), nullptr)) {
        QPKAPI::FCLOSE(f);
        kind = p.kind;
        name = candidate;
        break;
      }
    }
  } else {
    name = fileName;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (HasSuffix(name, ".LBM")) kind = kLbm;
    else if (HasSuffix(name, ".PCX")) kind = kPcx;
    else if (HasSuffix(name, ".GIF")) kind = kGif;
    else if (HasSuffix(name, ".JPG")) kind = kJpg;
  }
  // A JPEG keeps its kind and name but gets no raw bytes here, so Write returns false for it.
  if (kind == kNone || kind == kJpg) return;
  int size = 0;
  void* loaded = QPKAPI::FLOAD(name.c_str(), &size);
  if (!loaded) return;
  if (size > 0) {
    // Copied because the loaded block is released with free, while data releases its array with
    // delete[].
    data.reset(new uint8_t[size_t(size)]);
    std::memcpy(data.get(), loaded, size_t(size));
    dataSize = size;
  }
  std::free(loaded);
  Decode();
}

bool ImageFile::Read(std::FILE* stream, long available) {
  // The old picture is dropped first, so a refused record leaves neither pixels nor raw bytes
  // behind.
  pixels.reset();
  data.reset();
  dataSize = 0;
  width = height = 0;
  if (!stream) return false;
  if (available < 0) {
    const long here = std::ftell(stream);
    if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(stream);
    if (end < 0 || std::fseek(stream, here, SEEK_SET) != 0) return false;
    available = end - here;
  }
  uint8_t head[8];
  if (available < 8 || std::fread(head, 1, 4, stream) != 4) return false;
  const int32_t k = int32_t(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 |
                            uint32_t(head[3]) << 24);
  if (k < kGif || k > kJpg) return false;
  kind = k;
  if (std::fread(head + 4, 1, 4, stream) != 4) return false;
  const int32_t size = int32_t(uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 |
                               uint32_t(head[7]) << 24);
  // Checked before allocating, so a damaged size field cannot request more than the record may
  // hold.
  if (size < 1 || size > available - 8) return false;
  data.reset(new uint8_t[size_t(size)]);
  if (std::fread(data.get(), 1, size_t(size), stream) != size_t(size)) {
    data.reset();
    return false;
  }
  dataSize = size;
  Decode();
  // True means the record was read, not that it was decoded; callers must still test pixels.
  return true;
}

bool ImageFile::Write(std::FILE* stream) const {
  if (!stream || !data) return false;
  const uint32_t fields[2] = {uint32_t(kind), uint32_t(dataSize)};
  for (uint32_t v : fields) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    if (std::fwrite(b, 1, 4, stream) != 4) return false;
  }
  return std::fwrite(data.get(), 1, size_t(dataSize), stream) == size_t(dataSize);
}

void ImageFile::Decode() {
  pixels.reset();
  if (!data || dataSize <= 0) return;
  const uint8_t* d = data.get();
  const size_t size = size_t(dataSize);
  int w = 0, h = 0;
  uint8_t pal[768] = {};
  GifLayout gif;
  bool known = false;
  switch (kind) {
    case kLbm: known = IffInfo(d, size, &w, &h, pal); break;
    case kPcx: known = PcxInfo(d, size, &w, &h, pal); break;
    case kGif: known = GifInfo(d, size, &w, &h, pal, &gif); break;
    default: break;
  }
  if (!known) return;
  width = w;
  height = h;
  for (int i = 0; i < 768; ++i) palette[i] = uint8_t(pal[i] << 2);
  // Width, height and palette are already set when a picture is refused here. 8192 x 2048 just
  // meets the pixel limit.
  if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || int64_t(w) * h > kImageMaxPixels) return;
  // Zeroed, so rows that the data does not reach show colour 0. A failed allocation gives null
  // instead of an exception.
  pixels.reset(new (std::nothrow) uint8_t[size_t(w) * size_t(h)]());
  if (!pixels) return;
  RowWriter out(pixels.get(), w, h);
  switch (kind) {
    case kLbm: IffPixels(d, size, out, w, h); break;
    case kPcx: PcxPixels(d, size, out, h); break;
    case kGif: GifPixels(d, size, gif, out, w, h); break;
    default: break;
  }
}

// The raw bytes are not flipped, so Write still stores the picture the original way up.
void ImageFile::FlipVertical() {
  if (!pixels) return;
  std::unique_ptr<uint8_t[]> flipped(new uint8_t[size_t(width) * size_t(height)]);
  for (int y = 0; y < height; ++y)
    std::memcpy(flipped.get() + size_t(y) * size_t(width),
                pixels.get() + size_t(height - 1 - y) * size_t(width), size_t(width));
  pixels = std::move(flipped);
}

void ImageFile::GetPalette(uint8_t* dest) const { std::memcpy(dest, palette, 768); }
