// Fuzz target: the input as a list of drawing steps on small 1-, 4- and 8-bit memory contexts
// (partly clipped): ellipse, arc and wedge entries with any rectangle and angle, wide pens, XOR
// mode, saved rectangles restored from input bytes, stretches between the depths and colour
// scans from any position.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "GFX/blit.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/gen_routines.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/ellipse.h"
#include "GFX/init.h"
#include "GFX/state.h"
#include "tests/fuzz/fuzz_memory_dcs.h"

namespace {

GFX_DC* g_dcs[3];

void Start() {
  static const bool started = fuzzdcs::Start(g_dcs, {1, 4, 8});
  (void)started;
}

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
    return int32_t(v);
  }
  // Small values mostly, any 32-bit value when the top bit of the first byte says so.
  int32_t number() {
    const uint8_t b = byte();
    return b & 0x80 ? word() : int32_t(b & 0x7F) - 32;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start();
  Reader in{data, size};
  for (int steps = 0; in.more() && steps < 64; ++steps) {
    GFX_DC* dc = g_dcs[in.byte() % 3];
    if (!dc) return 0;
    GFX_makeCurrentDC(dc);
    const uint8_t op = in.byte();
    GFX_setWriteMode(op >> 4 & 3);
    GFX_setColor(op >> 6);
    GFX_setClipRect(in.byte() % 8, in.byte() % 8, 40 - in.byte() % 12, 32 - in.byte() % 8);
    const int a = in.number(), b = in.number(), c = in.number(), d = in.number();
    switch (op & 15) {
      case 0: PACK_ellipseArcRect(a, b, c, d, in.number(), in.number()); break;
      case 1: PACK_fillEllipseArcRect(a, b, c, d, in.number(), in.number()); break;
      case 2: PACK_ellipseArcCoord(a, b, c, d, in.number(), in.number()); break;
      case 3: PACK_fillEllipseArcCoord(a, b, c, d, in.number(), in.number()); break;
      case 4: GFX_ellipse(a, b, c, d); break;
      case 5: GFX_fillEllipse(a, b, c, d); break;
      case 6:
        GFX_setPenSize(1 + (a & 7), 1 + (b & 7));
        GFX_ellipse(c, d, in.number(), in.number());
        GFX_setPenSize(1, 1);
        break;
      case 7: {
        // A saved rectangle whose header and rows come from the input.
        std::vector<uint8_t> buffer(GEN_saveHeaderBytes + 64 * 29, 0);
        for (size_t i = 0; i < buffer.size() && in.more(); ++i) buffer[i] = in.byte();
        int32_t header[4] = {a, b, c, d};
        if (op & 0x40) std::memcpy(buffer.data(), header, sizeof header);
        if (dc->bitsPerPixel < 8) GEN_restoreRect(dc, buffer.data());
        break;
      }
      case 8: {
        const uint32_t bytes = GFX_divotSize(dc, 0, 0, 37, 29);
        std::vector<uint8_t> buffer(bytes);
        GFX_getDivot(dc, a & 15, b & 7, (a & 15) + (c & 15), (b & 7) + (d & 15), buffer.data());  // inside the context
        GFX_putDivot(dc, buffer.data());
        break;
      }
      case 9:
        // A stretch's sizes are 16.16 fixed-point numbers: its box is kept to 16 bits.
        GFX_stretchBlt(g_dcs[(op >> 6) % 3 == 0 ? 2 : 1], g_dcs[2], a % 32768, b % 32768, c % 32768, d % 32768, 0,
                       0, 37 + a % 9, 29);
        break;
      case 10:
        GFX_bitBlt(g_dcs[1], g_dcs[1 + (op >> 6) % 2], a, b, c, d, in.number(),
                   in.number(), op >> 6);
        break;
      case 11:
        if (dc->bitsPerPixel < 8) {
          GEN_scanLeftForColor(a, b, uint32_t(c));
          GEN_scanRightForColor(a, b, uint32_t(c));
          GEN_scanLeftWhileColor(a, b, uint32_t(c));
          GEN_scanRightWhileColor(a, b, uint32_t(c));
        }
        break;
      default: GFX_lineCoord(a, b, c, d); break;
    }
  }
  return 0;
}
