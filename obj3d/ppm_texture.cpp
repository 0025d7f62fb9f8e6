/*
 * Parses binary P6 pictures from memory and turns them into system-memory texture surfaces.
 * ParsePpm walks the text header with HeaderReader, checks the limits and copies the triples into
 * a PpmImage. MakePpmTextureSurface creates and locks a surface, then writes the pixels either
 * packed by the format's channel masks or as indices into a palette built on the way. Failures
 * after creation release the surface, so the caller receives one to release only when the returned
 * pointer is not null.
 */
#include "obj3d/ppm_texture.h"

#include <cctype>
#include <cstring>
#include <map>

namespace {

// Cursor over the header bytes. It borrows the buffer, which must outlive it, and pos_ never
// passes size_ because the bound is tested before each step.
class HeaderReader {
 public:
  HeaderReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Skips whitespace and comments, then reads a decimal number (at most 9 digits).
  bool Number(int* out) {
    for (;;) {
      if (pos_ >= size_) return false;
      const int c = data_[pos_];
      if (c == '#') {
        while (pos_ < size_ && data_[pos_] != '\n') ++pos_;
      } else if (std::isspace(c)) {
        ++pos_;
      } else {
        break;
      }
    }
    int digits = 0;
    long value = 0;
    // Nine digits keep the value at 999999999 or less, which fits a 32-bit int. A tenth digit
    // stays unread and trips the test below, so a long number is refused rather than cut short.
    while (pos_ < size_ && std::isdigit(data_[pos_]) && digits < 9) {
      value = value * 10 + (data_[pos_++] - '0');
      ++digits;
    }
    if (digits == 0 || (pos_ < size_ && std::isdigit(data_[pos_]))) return false;
    *out = static_cast<int>(value);
    return true;
  }
  bool Magic() {
    if (size_ < 2 || data_[0] != 'P' || data_[1] != '6') return false;
    pos_ = 2;
    return true;
  }
  // The single whitespace character after the maximum value.
  bool OneSpace() {
    // Takes exactly one character, because the next byte is already pixel data and may itself
    // equal a whitespace code, such as a sample of 32.
    if (pos_ >= size_ || !std::isspace(data_[pos_])) return false;
    ++pos_;
    return true;
  }
  size_t pos() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Shift that brings a channel mask down to bit 0: 0x07E0 gives 5. An empty mask gives 0; without
// the test for it the loop would not end.
int LowestBit(DWORD mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

bool ParsePpm(const uint8_t* data, size_t size, PpmImage* out) {
  if (!data || !out) return false;
  HeaderReader r(data, size);
  int width = 0, height = 0, maxValue = 0;
  if (!r.Magic() || !r.Number(&width) || !r.Number(&height) || !r.Number(&maxValue) || !r.OneSpace()) return false;
  if (width <= 0 || height <= 0 || width > kPpmMaxSide || height > kPpmMaxSide) return false;
  if (maxValue <= 0 || maxValue > 255) return false;
  const size_t bytes = size_t(width) * size_t(height) * 3;
  // pos() is at most size, so the subtraction cannot wrap. Bytes after the picture are accepted,
  // and out is first written below, so a refused picture leaves it unchanged.
  if (size - r.pos() < bytes) return false;
  out->width = width;
  out->height = height;
  out->rgb.assign(data + r.pos(), data + r.pos() + bytes);
  return true;
}

IReradoDrawSurface* MakePpmTextureSurface(IReradoDraw* draw, const PpmImage& image, const DDPIXELFORMAT& format,
                                          std::string* message, HRESULT* result) {
  *result = DD_OK;
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(image.width);
  desc.dwHeight = static_cast<DWORD>(image.height);
  desc.ddpfPixelFormat = format;
  IReradoDrawSurface* surface = nullptr;
  if ((*result = draw->CreateSurface(&desc, &surface, nullptr)) != DD_OK) {
    *message = "CreateSurface for texture failed (loadtex).\n%s";
    return nullptr;
  }
  DDSURFACEDESC locked;
  if ((*result = surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr)) != DD_OK) {
    *message = "Lock failed while loading surface (loadtex).\n%s";
    surface->Release();
    return nullptr;
  }
  auto* pixels = static_cast<uint8_t*>(locked.lpSurface);
  const uint8_t* rgb = image.rgb.data();
  const bool palettized = (format.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) != 0;
  // Shared exit while the surface is locked. *result is still DD_OK from the lock here, so the
  // null return is what signals the failure.
  auto fail = [&](const char* text) {
    surface->Unlock(nullptr);
    surface->Release();
    *message = text;
    return nullptr;
  };
  if (!palettized) {
    const DWORD masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
    int shift[3];
    int scale[3];
    for (int c = 0; c < 3; ++c) {
      shift[c] = LowestBit(masks[c]);
      const DWORD range = masks[c] >> shift[c];
      // Divisor from an 8-bit sample to the channel's range: a 5-bit mask has range 31, so 255 /
      // 31 = 8 and a sample of 255 becomes 31.
      scale[c] = range ? static_cast<int>(255 / range) : 256;  // a missing channel stays 0
    }
    const int bits = static_cast<int>(format.dwRGBBitCount);
    if (bits != 8 && bits != 16 && bits != 32) return fail("Unknown pixel format (loadtex).");
    for (int y = 0; y < image.height; ++y) {
      // Rows advance by the surface's pitch, which may exceed the bytes of the picture's row.
      uint8_t* row = pixels + y * locked.lPitch;
      for (int x = 0; x < image.width; ++x, rgb += 3) {
        uint32_t p = 0;
        for (int c = 0; c < 3; ++c) p += uint32_t(rgb[c] / scale[c]) << shift[c];
        platform::rerado::WriteRaw(row + x * (bits / 8), bits, p);
      }
    }
    surface->Unlock(nullptr);
    return surface;
  }
  const bool four = (format.dwFlags & DDPF_PALETTEINDEXED4) != 0;
  const int entries = four ? 16 : 256;
  std::map<uint32_t, int> indexOf;
  PALETTEENTRY palette[256] = {};
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = pixels + y * locked.lPitch;
    for (int x = 0; x < image.width; ++x, rgb += 3) {
      const uint32_t colour = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
      auto it = indexOf.find(colour);
      if (it == indexOf.end()) {
        // A 17th or 257th distinct colour fails the whole conversion; colours are not merged to
        // make room.
        if (int(indexOf.size()) >= entries) return fail("Palette burst. (loadtex).\n");
        const int index = static_cast<int>(indexOf.size());
        it = indexOf.emplace(colour, index).first;
        palette[index].peRed = rgb[0];
        palette[index].peGreen = rgb[1];
        palette[index].peBlue = rgb[2];
      }
      const auto index = static_cast<uint8_t>(it->second);
      if (four)
        row[x / 2] = (x & 1) ? static_cast<uint8_t>((row[x / 2] & 0x0F) | (index << 4))
                             : static_cast<uint8_t>((row[x / 2] & 0xF0) | index);
      else
        row[x] = index;
    }
  }
  // Entries that no pixel refers to stay black and carry this flag.
  for (int i = static_cast<int>(indexOf.size()); i < entries; ++i) palette[i].peFlags = 0x80;
  surface->Unlock(nullptr);
  IReradoDrawPalette* created = nullptr;
  const DWORD caps = (four ? DDPCAPS_4BIT : DDPCAPS_8BIT | DDPCAPS_ALLOW256) | DDPCAPS_INITIALIZE;
  if ((*result = draw->CreatePalette(caps, palette, &created, nullptr)) != DD_OK) {
    surface->Release();
    *message = "Create palette failed while loading surface (loadtex).\n%s";
    return nullptr;
  }
  *result = surface->SetPalette(created);
  // Drops the local reference whether or not the palette was attached, so both outcomes below need
  // no further palette cleanup.
  created->Release();
  if (*result != DD_OK) {
    surface->Release();
    *message = "SetPalette failed while loading surface (loadtex).\n%s";
    return nullptr;
  }
  return surface;
}
