/*
 * Turns a list of frames into one buffer of little-endian fields and writes such buffers to disk.
 * EncodeMovie checks its input, looks for a palette common to all frames, then appends a 32-byte
 * header, the sound and one length-prefixed record per frame. Pixels become palette indices first;
 * the indices and palette of the previous frame are kept so that the next one can store only its
 * changes. AddRect packs each stored rectangle, using EncodeRle where it saves space.
 */
#include "tools/moviemake/movie_writer.h"

#include <cstdio>
#include <map>
#include <unordered_map>

namespace moviemake {
namespace {

constexpr int kBand = 16;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFFu);
  Put16(out, v >> 16);
}
// Overwrites four bytes that must already be in the buffer; used for offsets known only after
// later data is placed.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

using Palette = std::vector<uint32_t>;  // 0x00RRGGBB, at most 256

// The colours of an image in order of first use; false when there are more than 256.
bool Colours(const Image& image, Palette& palette, std::unordered_map<uint32_t, uint8_t>& index) {
  // Palette and index are added to, not cleared, so calling this for frame after frame collects
  // their common colours. After false they hold only part of the colours and must not be used.
  for (uint32_t p : image.pixels) {
    if (index.count(p)) continue;
    // Testing before adding keeps the new index within 0..255, so it fits a byte.
    if (palette.size() == 256) return false;
    index[p] = uint8_t(palette.size());
    palette.push_back(p);
  }
  return true;
}

// Blue varies fastest and red slowest, giving 252 entries at r * 42 + g * 6 + b. CubeIndex relies
// on this order.
Palette CubePalette() {
  Palette p;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) p.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 255 / 6) << 8 | uint32_t(b * 51));
  return p;
}

// Adding 127 rounds each channel to the nearest step. For 200, 100, 30 the steps are 4, 2 and 1,
// so the index is 4 * 42 + 2 * 6 + 1 = 181, which stands for 204, 85, 51.
uint8_t CubeIndex(uint32_t rgb) {
  const int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
  return uint8_t(((r * 5 + 127) / 255) * 42 + ((g * 6 + 127) / 255) * 6 + (b * 5 + 127) / 255);
}

// A control byte from 0x80 up means one value repeated (control - 0x7F) times; a lower one means
// control + 1 literal bytes follow. The bytes 5 5 5 5 7 8 become 0x83 5, then 0x01 7 8.
std::vector<uint8_t> EncodeRle(const uint8_t* p, size_t n) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && p[i + run] == p[i]) ++run;
    if (run >= 3) {
      out.push_back(uint8_t(0x80 + run - 1));
      out.push_back(p[i]);
      i += run;
      continue;
    }
    // Literals up to the next run of three.
    size_t lit = 0;
    while (i + lit < n && lit < 128) {
      // No run of three starts at i here, so at least one literal is taken: lit - 1 cannot wrap
      // and the outer loop moves on.
      if (i + lit + 2 < n && p[i + lit] == p[i + lit + 1] && p[i + lit] == p[i + lit + 2]) break;
      ++lit;
    }
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), p + i, p + i + lit);
    i += lit;
  }
  return out;
}

// The rectangle must lie inside the image. Its rows are joined without gaps before coding, so a
// run may continue from one row into the next.
void AddRect(std::vector<uint8_t>& out, const std::vector<uint8_t>& pixels, int width, int x, int y, int w, int h) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(w) * size_t(h));
  for (int row = y; row < y + h; ++row)
    raw.insert(raw.end(), pixels.begin() + (size_t(row) * width + x), pixels.begin() + (size_t(row) * width + x + w));
  std::vector<uint8_t> rle = EncodeRle(raw.data(), raw.size());
  const bool useRle = rle.size() < raw.size();
  Put16(out, uint32_t(x));
  Put16(out, uint32_t(y));
  Put16(out, uint32_t(w));
  Put16(out, uint32_t(h));
  out.push_back(useRle ? 1 : 0);
  const std::vector<uint8_t>& data = useRle ? rle : raw;
  Put32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

bool EncodeMovie(const std::vector<Image>& frames, const MovieOptions& options, std::vector<uint8_t>& out,
                 std::string& error) {
  out.clear();
  if (frames.empty()) {
    error = "no frames";
    return false;
  }
  const int width = frames[0].width, height = frames[0].height;
  if (width < 1 || height < 1 || width > 4096 || height > 4096) {
    error = "frame size out of range (1..4096)";
    return false;
  }
  // Checking the pixel count as well lets the loops below index by width and height without
  // further tests.
  for (const Image& f : frames)
    if (f.width != width || f.height != height || f.pixels.size() != size_t(width) * size_t(height)) {
      error = "frames differ in size";
      return false;
    }
  if (options.frameMicros < 1 || options.frameMicros > 10000000) {
    error = "frame interval out of range";
    return false;
  }

  // One palette for all frames when they share at most 256 colours.
  Palette shared;
  std::unordered_map<uint32_t, uint8_t> sharedIndex;
  bool oneForAll = true;
  for (const Image& f : frames)
    if (!Colours(f, shared, sharedIndex)) {
      oneForAll = false;
      break;
    }

  out.insert(out.end(), {'Q', 'M', 'O', 'V'});
  Put16(out, 1);
  Put16(out, options.wav.empty() ? 0 : 1);
  Put16(out, uint32_t(width));
  Put16(out, uint32_t(height));
  Put32(out, uint32_t(frames.size()));
  Put32(out, options.frameMicros);
  Put32(out, 0);  // sound offset, set below
  Put32(out, uint32_t(options.wav.size()));
  Put32(out, 0);  // first frame, set below
  if (!options.wav.empty()) {
    // The sound directly follows the header, at offset 32. Without sound this field stays 0 and
    // the first frame is at 32 instead.
    Set32(out, 20, uint32_t(out.size()));
    out.insert(out.end(), options.wav.begin(), options.wav.end());
  }
  Set32(out, 28, uint32_t(out.size()));

  std::vector<uint8_t> previous;
  Palette previousPalette;
  for (size_t f = 0; f < frames.size(); ++f) {
    const Image& image = frames[f];
    Palette palette;
    std::vector<uint8_t> pixels(image.pixels.size());
    if (oneForAll) {
      palette = shared;
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = sharedIndex[image.pixels[i]];
    } else {
      std::unordered_map<uint32_t, uint8_t> index;
      if (Colours(image, palette, index)) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = index[image.pixels[i]];
      } else {
        palette = CubePalette();
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = CubeIndex(image.pixels[i]);
      }
    }
    // Padding gives every stored palette the same 768 bytes.
    palette.resize(256, 0);
    // Indices mean something only with their own palette, so a changed palette forces a whole
    // frame. Even the same colours first met in another order count as a change.
    const bool newPalette = f == 0 || palette != previousPalette;

    std::vector<uint8_t> record;
    record.push_back(newPalette ? 1 : 0);
    if (newPalette)
      for (uint32_t c : palette) record.insert(record.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    // The rectangle count is known only after the bands are compared, so two bytes are held for it
    // here. At 4096 rows there can be 256 bands, too many for one byte.
    const size_t countAt = record.size();
    Put16(record, 0);
    uint32_t rects = 0;
    if (newPalette) {
      AddRect(record, pixels, width, 0, 0, width, height);
      rects = 1;
    } else {
      for (int y0 = 0; y0 < height; y0 += kBand) {
        const int y1 = y0 + kBand < height ? y0 + kBand : height;
        // Starts as an empty span. Changes at columns 10 and 50 give x = 10 and a width of 41,
        // including the unchanged columns between them.
        int x0 = width, x1 = -1;
        for (int y = y0; y < y1; ++y)
          for (int x = 0; x < width; ++x)
            if (pixels[size_t(y) * width + x] != previous[size_t(y) * width + x]) {
              if (x < x0) x0 = x;
              if (x > x1) x1 = x;
            }
        // Unchanged bands store nothing; a frame equal to the one before is a record of just 3
        // bytes.
        if (x1 < 0) continue;
        AddRect(record, pixels, width, x0, y0, x1 - x0 + 1, y1 - y0);
        ++rects;
      }
    }
    record[countAt] = uint8_t(rects);
    record[countAt + 1] = uint8_t(rects >> 8);
    Put32(out, uint32_t(record.size()));
    out.insert(out.end(), record.begin(), record.end());
    if (out.size() > 0xFFFFFFF0u) {
      error = "movie larger than 4 GB";
      return false;
    }
    previous = std::move(pixels);
    previousPalette = std::move(palette);
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write " + temp;
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed first in any case, and closing can itself report a failed write of buffered
  // data. The rename happens only when all bytes are out, so a failure before it leaves the old
  // file in place.
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace moviemake
