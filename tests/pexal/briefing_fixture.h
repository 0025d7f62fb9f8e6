// A screen fixture for the briefing map and the briefing screen: pictures and sounds written
// into the current directory (and the directory logged with the archive library), and the
// screen's pixels read back as 0x00RRGGBB.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "GFX/palette.h"
#include "pexal/quarn_screen.h"
#include "tools/bmpmake/bmp_writer.h"
#include "tools/wavgen/wav_writer.h"

namespace pexaltest {

class BriefingFixture : public QuarnScreen {
 protected:
  // A 24-bit BMP of w x h whose pixel (x, y) is colour(x, y).
  template <class F>
  void WriteBmp(const char* name, int w, int h, F colour) {
    bmpmake::Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.pixels.push_back(colour(x, y));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(bmpmake::WriteBmp(image, bmpmake::Options{}, bytes, error)) << error;
    testsupport::WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // A silent 8-bit mono WAV file of ms milliseconds at 8000 Hz.
  void WriteWav(const char* name, int ms) {
    wavgen::WavFormat format;
    format.rate = 8000;
    format.bits = 8;
    testsupport::WriteFile(name, wavgen::EncodeWav(format, std::vector<int16_t>(size_t(ms) * 8, 0)));
  }
  // Lists the files written so far with the archive library.
  void LogFiles() { ASSERT_GE(QPKAPI::LogCurrentDir(), 0); }

  // The screen pixel as 0x00RRGGBB.
  uint32_t Rgb(int x, int y) {
    const GFX_DC* rec = GFX_recordOf(screen);
    uint16_t v;
    std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 2, 2);
    int r = 0, g = 0, b = 0;
    GFX_unpackColor(&format, v, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  }
  // The colour as the screen stores it, read back.
  uint32_t Stored(uint32_t rgb) {
    int r = 0, g = 0, b = 0;
    GFX_unpackColor(&format, GFX_packColor(&format, int(rgb >> 16), int(rgb >> 8 & 255), int(rgb & 255)), &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  }
  // How many pixels of the rectangle have the colour.
  int Count(int l, int t, int r, int b, uint32_t rgb) {
    int n = 0;
    const uint32_t want = Stored(rgb);
    for (int y = std::max(t, 0); y < std::min(b, 600); ++y)
      for (int x = std::max(l, 0); x < std::min(r, 800); ++x) n += Rgb(x, y) == want;
    return n;
  }
  // Draws straight onto the screen, the whole screen being the viewport.
  void ClearScreen() {
    GFX_makeCurrentDC(screen);
    GFX_setViewport(0, 0, 800, 600);
    GFX_setClipRect(0, 0, 800, 600);
    GFX_setColorRGB(40, 40, 40);
    GFX_fillRectClipped(0, 0, 800, 600);
  }
};

}  // namespace pexaltest
