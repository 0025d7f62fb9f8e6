// A reference frame computed by a test from the drawing rules, and its pixel-by-pixel
// comparison with the screen DC of the harness. Both frames are saved as PNGs beside the
// test's scratch directory: the frame always, the reference when they differ.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_resources.h"

namespace dvtest {

struct ReferenceImage {
  std::vector<uint32_t> px = std::vector<uint32_t>(640 * 480, 0);
  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && x < 640 && y >= 0 && y < 480) px[size_t(y) * 640 + size_t(x)] = c;
  }
  void Fill(int l, int t, int r, int b, uint32_t c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Set(x, y, c);
  }
  // The fixed test font: a 5 x 6 block per character at rows 2..7 of a 6 x 10 cell.
  void Blocks(int x, int y, const std::string& text, uint32_t colour) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ')
        Fill(x + int(i) * kGlyphW + kBlockLeft, y + kBlockTop, x + int(i) * kGlyphW + kBlockRight,
             y + kBlockBottom, colour);
  }
};

inline uint32_t Pack(const GadColor& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The harness at 32 bits whose frames are compared with references.
class ReferenceScreen : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }

  // Saves the frame as <name>.png, reports the first ten wrong pixels and, when any differ,
  // saves the reference as <name>Reference.png; answers the number of wrong pixels.
  int CompareFrame(const ReferenceImage& ref, const std::string& name) {
    const std::string out = dir.path().parent_path().string() + "/";  // beside the scratch directory
    SaveFrame(out + name + ".png");
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (Rgb(x, y) != ref.px[size_t(y) * 640 + size_t(x)] && ++wrong <= 10)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << Rgb(x, y) << ", expected "
                        << ref.px[size_t(y) * 640 + size_t(x)];
    if (wrong) platform::WritePng(out + name + "Reference.png", ref.px.data(), 640, 480, 640 * 4);
    return wrong;
  }
};

}  // namespace dvtest
