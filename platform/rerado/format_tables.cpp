#include "platform/rerado/format_tables.h"

#include <memory>
#include <vector>

namespace platform::rerado {
namespace {

bool SameFormat(const FormatTables& t, const PixelCodec& codec) {
  if (t.bits != codec.bits()) return false;
  for (int c = 0; c < 4; ++c)
    if (t.mask[c] != codec.mask(c)) return false;
  return true;
}

std::unique_ptr<FormatTables> MakeTables(const PixelCodec& codec) {
  auto t = std::make_unique<FormatTables>();
  t->bits = codec.bits();
  t->usable = !codec.palettized() && (t->bits == 16 || t->bits == 32);
  for (int c = 0; c < 4; ++c) {
    t->mask[c] = codec.mask(c);
    t->shift[c] = codec.shift(c);
    if (codec.maximum(c) > 255) t->usable = false;
    for (uint32_t v = 0; v < 256; ++v) t->encode[c][v] = codec.Encode(v << (24 - 8 * c));
    for (uint32_t f = 0; f < 256 && f <= codec.maximum(c); ++f)
      t->decode[c][f] = static_cast<uint8_t>(codec.Decode(f << codec.shift(c)) >> (24 - 8 * c));
  }
  if (t->usable && t->bits == 16) {
    t->rgb16.resize(65536);
    for (uint32_t raw = 0; raw < 65536; ++raw) t->rgb16[raw] = t->DecodeRgb(raw);
    const bool is565 = t->mask[0] == 0 && t->mask[1] == 0xF800 && t->mask[2] == 0x07E0 && t->mask[3] == 0x001F;
    t->widened565 = is565;
    for (uint32_t raw = 0; raw < 65536 && t->widened565; ++raw) {
      const uint32_t r = raw >> 11, g = (raw >> 5) & 63, b = raw & 31;
      t->widened565 = t->rgb16[raw] == ((r * 255 / 31) << 16 | (g * 255 / 63) << 8 | b * 255 / 31);
    }
    t->encoded565 = is565;
    for (uint32_t v = 0; v < 256 && t->encoded565; ++v)
      t->encoded565 = t->encode[1][v] == ((v * 31 + 127) / 255) << 11 && t->encode[2][v] == ((v * 63 + 127) / 255) << 5 &&
                      t->encode[3][v] == (v * 31 + 127) / 255;
  }
  return t;
}

}  // namespace

const FormatTables& TablesFor(const PixelCodec& codec) {
  static std::vector<std::unique_ptr<FormatTables>> made;
  static const FormatTables* last = nullptr;
  if (last && SameFormat(*last, codec)) return *last;
  for (const auto& t : made)
    if (SameFormat(*t, codec)) return *(last = t.get());
  made.push_back(MakeTables(codec));
  return *(last = made.back().get());
}

}  // namespace platform::rerado
