/*
 * Turns a palette picture into the complete bytes of a PCX, IFF or GIF file, built in memory and
 * returned as a string. WritePictureForPath picks the writer by extension, and each writer lays
 * out its header, palette and rows in the order its format wants. The IFF writer can pass rows
 * through ByteRun1 and wraps its parts with Chunk; the GIF writer first lines up all rows, then
 * hands them to Lzw, whose codes CodeWriter packs. The pixels must hold width x height indices, as
 * rows are addressed without a size check.
 */
#include "tools/imagegen/image_writers.h"

#include <algorithm>
#include <cstddef>
#include <cctype>
#include <unordered_map>

namespace {

void Le16(std::string& out, int v) {
  out.push_back(char(v & 255));
  out.push_back(char((v >> 8) & 255));
}
void Be16(std::string& out, int v) {
  out.push_back(char((v >> 8) & 255));
  out.push_back(char(v & 255));
}
void Be32(std::string& out, uint32_t v) {
  Be16(out, int(v >> 16));
  Be16(out, int(v & 0xffff));
}

// ByteRun1 of one row: runs of 3 or more repeat, the rest is copied in blocks of up to 128.
void ByteRun1(std::string& out, const std::vector<uint8_t>& row) {
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      // The count is a negative signed byte: a run of 3 gives 254 (-2), a run of 128 gives 129
      // (-127). The value 128 is never written; readers take it as no operation.
      out.push_back(char(257 - run));
      out.push_back(char(row[i]));
      i += run;
      continue;
    }
    size_t start = i, n = 0;
    // The first pass can't break, because three equal bytes at i were already taken as a run
    // above. So n is at least 1 and n - 1 stays in 0..127.
    while (i < row.size() && n < 128) {
      if (i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
      ++i;
      ++n;
    }
    out.push_back(char(n - 1));
    out.append(reinterpret_cast<const char*>(row.data() + start), n);
  }
}

void Chunk(std::string& out, const char* id, const std::string& body) {
  out.append(id, 4);
  // The size leaves out the pad byte, which only keeps the next chunk at an even offset.
  Be32(out, uint32_t(body.size()));
  out += body;
  if (body.size() & 1) out.push_back('\0');
}

// Packs LZW codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
 public:
  void Put(int code, int width) {
    // Put leaves at most 7 bits waiting, so a 12-bit code on top of them fits acc_ easily.
    acc_ |= uint32_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(char(acc_ & 255));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // Pads the last partial byte with zero bits, then puts a length before each block: 600 bytes
  // become blocks of 255, 255 and 90. The zero length at the end closes the stream.
  std::string Finish() {
    if (bits_ > 0) bytes_.push_back(char(acc_ & 255));
    std::string out;
    for (size_t i = 0; i < bytes_.size(); i += 255) {
      const size_t n = std::min<size_t>(255, bytes_.size() - i);
      out.push_back(char(n));
      out.append(bytes_, i, n);
    }
    out.push_back('\0');
    return out;
  }

 private:
  std::string bytes_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// The LZW stream of a sequence of indices. The code width follows the reader: it grows after
// the reader has added the code that reaches the width's limit, and the encoder clears the
// table before the reader's table would be full.
std::string Lzw(const std::vector<uint8_t>& in, int minSize) {
  const int clear = 1 << minSize;
  const int first = clear + 2;
  CodeWriter out;
  std::unordered_map<uint32_t, int> dict;
  int next = first;            // the encoder's next code
  int readerNext = first;      // the reader's next code
  int width = minSize + 1;
  int limit = 1 << width;
  bool readerHasPrevious = false;
  auto reset = [&] {
    dict.clear();
    next = readerNext = first;
    width = minSize + 1;
    limit = 1 << width;
    readerHasPrevious = false;
  };
  auto emit = [&](int code) {
    out.Put(code, width);
    // The reader adds no entry for the first code after a clear, so it runs one behind the
    // encoder. With minSize 8 it reaches 512 at the 255th code, and the code after that takes 10
    // bits.
    if (readerHasPrevious && readerNext < 4096 && ++readerNext == limit && width < 12) {
      ++width;
      limit <<= 1;
    }
    readerHasPrevious = true;
  };
  out.Put(clear, width);
  if (in.empty()) {
    out.Put(clear + 1, width);
    return out.Finish();
  }
  int current = in[0];
  for (size_t i = 1; i < in.size(); ++i) {
    const uint32_t key = uint32_t(current) << 8 | in[i];
    const auto found = dict.find(key);
    if (found != dict.end()) {
      current = found->second;
      continue;
    }
    emit(current);
    dict[key] = next++;
    if (next == 4096) {
      // The clear code must go out before reset narrows the width, since the reader still expects
      // the old one.
      out.Put(clear, width);
      reset();
    }
    current = in[i];
  }
  emit(current);
  out.Put(clear + 1, width);
  return out.Finish();
}

}  // namespace

std::string WritePcx(const Picture& p) {
  std::string out(128, '\0');
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  const int bytesPerLine = (p.width + 1) & ~1;
  auto put16 = [&](size_t at, int v) {
    out[at] = char(v & 255);
    out[at + 1] = char((v >> 8) & 255);
  };
  put16(8, p.width - 1);
  put16(10, p.height - 1);
  put16(12, 72);
  put16(14, 72);
  out[65] = 1;
  put16(66, bytesPerLine);
  put16(68, 1);
  for (int y = 0; y < p.height; ++y) {
    std::vector<uint8_t> row(size_t(bytesPerLine), 0);
    std::copy_n(p.pixels.begin() + std::ptrdiff_t(y) * p.width, p.width, row.begin());
    size_t x = 0;
    while (x < row.size()) {
      size_t run = 1;
      while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
      // Two set top bits mark a count, so a lone value of 192 or more needs one too: 200 becomes
      // 193, 200, and five 7s become 197, 7.
      if (run > 1 || row[x] >= 192) out.push_back(char(192 | run));
      out.push_back(char(row[x]));
      x += run;
    }
  }
  // Readers look for this marker 769 bytes before the end of the file, so nothing may follow the
  // palette.
  out.push_back(12);
  for (int i = 0; i < 768; ++i) out.push_back(char(p.palette[i]));
  return out;
}

std::string WriteIff(const Picture& p, bool planar, bool byteRun) {
  std::string bmhd;
  Be16(bmhd, p.width);
  Be16(bmhd, p.height);
  Be16(bmhd, 0);
  Be16(bmhd, 0);
  bmhd.push_back(8);                  // planes
  bmhd.push_back(0);                  // no mask
  bmhd.push_back(byteRun ? 1 : 0);    // compression
  bmhd.push_back(0);
  Be16(bmhd, 0);                      // transparent colour
  bmhd.push_back(1);
  bmhd.push_back(1);
  Be16(bmhd, p.width);
  Be16(bmhd, p.height);
  std::string cmap;
  for (int i = 0; i < 768; ++i) cmap.push_back(char(p.palette[i]));
  std::string body;
  // Plane rows are rounded up to whole 16-bit words: a width of 20 gives 4 bytes.
  const size_t planeRow = size_t((p.width + 15) / 16) * 2;
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* src = p.pixels.data() + size_t(y) * size_t(p.width);
    std::vector<uint8_t> row;
    if (planar) {
      // The row holds its eight planes one after another, lowest bit first. A pixel of value 5 at
      // x 10 sets 0x20 in byte 1 of planes 0 and 2.
      row.assign(planeRow * 8, 0);
      for (int x = 0; x < p.width; ++x)
        for (int plane = 0; plane < 8; ++plane)
          if (src[x] >> plane & 1) row[size_t(plane) * planeRow + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    } else {
      row.assign(src, src + p.width);
      if (row.size() & 1) row.push_back(0);
    }
    if (byteRun) ByteRun1(body, row);
    else body.append(reinterpret_cast<const char*>(row.data()), row.size());
  }
  std::string form = planar ? "ILBM" : "PBM ";
  Chunk(form, "BMHD", bmhd);
  Chunk(form, "CMAP", cmap);
  Chunk(form, "BODY", body);
  std::string out = "FORM";
  // The size covers the form type and the padded chunks, but not these first 8 bytes.
  Be32(out, uint32_t(form.size()));
  return out + form;
}

std::string WriteGif(const Picture& p, bool interlaced, int minCodeSize) {
  std::string out = "GIF87a";
  Le16(out, p.width);
  Le16(out, p.height);
  out.push_back(char(0xF7));  // global table of 256 entries
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 768; ++i) out.push_back(char(p.palette[i] & 0xFC));
  out.push_back(0x2C);
  Le16(out, 0);
  Le16(out, 0);
  Le16(out, p.width);
  Le16(out, p.height);
  out.push_back(char(interlaced ? 0x40 : 0));
  std::vector<uint8_t> order;
  order.reserve(p.pixels.size());
  auto addRow = [&](int y) {
    const auto row = p.pixels.begin() + std::ptrdiff_t(y) * p.width;
    order.insert(order.end(), row, row + p.width);
  };
  if (interlaced) {
    // For a height of 10 the rows go out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < p.height; y += step[pass]) addRow(y);
  } else {
    for (int y = 0; y < p.height; ++y) addRow(y);
  }
  out.push_back(char(minCodeSize));
  out += Lzw(order, minCodeSize);
  out.push_back(0x3B);
  return out;
}

std::string WritePictureForPath(const Picture& picture, const std::string& path) {
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".pcx") return WritePcx(picture);
  if (ext == ".lbm") return WriteIff(picture, true, true);
  if (ext == ".iff") return WriteIff(picture, false, true);
  if (ext == ".gif") return WriteGif(picture, false);
  return {};
}
