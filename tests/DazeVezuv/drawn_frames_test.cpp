// Whole frames drawn by the widgets over a generated JPEG background, compared pixel by pixel
// with a reference computed here from the drawing rules: bevel factors per state, placement of
// pictures and captions, the caption offset while held, label alignment. The frame is saved as
// DrawnFrame.png in the test's working directory (the reference too when they differ).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/static_bitmap.h"
#include "DazeVezuv/static_text_gadget.h"
#include "reference_frame.h"

namespace dvtest {
namespace {

uint32_t Background(int x, int y) { return uint32_t(x * 255 / 639) << 16 | uint32_t(y * 255 / 479) << 8 | 0x50; }
uint32_t Picture(int x, int y) { return (x / 5 + y / 5) % 2 ? 0x20C040u : 0xC02040u; }

// A captioned button without pictures at (left, top), drawn by the rules: face, bevel lines
// (light then dark), the caption centred inside the bevel, moved by (1, 1) while held.
void DrawReferenceButton(ReferenceImage& img, int left, int top, int w, int h, const std::string& caption, double light,
                         double dark, bool disabled, bool held) {
  const GadColor face{128, 128, 128}, text{255, 255, 0};
  const int bevel = 2;
  img.Fill(left, top, left + w, top + h, Pack(disabled ? ScaleColor(face, 0.75) : face));
  const uint32_t lightC = Pack(ScaleColor(face, light)), darkC = Pack(ScaleColor(face, dark));
  for (int i = 0; i < bevel; ++i) {
    for (int y = i; y <= h - i - 1; ++y) img.Set(left + i, top + y, lightC);
    for (int x = i + 1; x <= w - i - 1; ++x) img.Set(left + x, top + i, lightC);
  }
  for (int i = 0; i < bevel; ++i) {
    for (int y = i; y <= h - i - 1; ++y) img.Set(left + w - i - 1, top + y, darkC);
    for (int x = i + 1; x <= w - i - 1; ++x) img.Set(left + x, top + h - i - 1, darkC);
  }
  const int tw = int(caption.size()) * kGlyphW;
  int x = (bevel + (w - bevel) - tw) / 2, y = (bevel + (h - bevel) - kGlyphH) / 2;
  if (held) ++x, ++y;
  img.Blocks(left + x, top + y, caption, Pack(disabled ? ScaleColor(text, 0.75) : text));
}

class DrawnFrames : public ReferenceScreen {
 protected:
  void MakeFiles() override {
    WritePicture(dir.file("back.jpg"), 640, 480, Background, true);
    WritePicture(dir.file("pic.bmp"), 40, 20, Picture, false);
  }
  ButtonGadget* Captioned(Gadget* parent, const char* caption, int x, int y) {
    auto* b = new ButtonGadget(caption, caption);
    b->SetLocalRect(GadRect(x, y, x + 80, y + 30));
    b->SetTextColor(GadColor{255, 255, 0});
    b->Show(true);
    parent->AddLastChild(b);
    return b;
  }
  // The JPEG as the graphics library decodes it: the reference background.
  ReferenceImage DecodedBackground() {
    ReferenceImage img;
    FILE* f = std::fopen(dir.file("back.jpg").c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (!f) return img;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    GFX_bitmap* bitmap = GFX_loadJPEGExt(f, 0, size, 0);
    std::fclose(f);
    EXPECT_NE(bitmap, nullptr);
    if (!bitmap) return img;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint8_t* p = bitmap->surface + size_t(y) * size_t(bitmap->bytesPerLine) + size_t(x) * 3;
        img.Set(x, y, uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
      }
    GFX_unloadBitmap(bitmap);
    return img;
  }
};

TEST_F(DrawnFrames, ButtonsInEachStateAPictureButtonAndACentredLabelOverAJpeg) {
  auto* screenG = new StaticBitmap("screen", "back.jpg", false);
  ASSERT_EQ(screenG->Width(), 640);
  ASSERT_EQ(screenG->Height(), 480);
  screenG->Show(true);
  Root().AddLastChild(screenG);
  Captioned(screenG, "Up", 40, 40);
  ButtonGadget* hover = Captioned(screenG, "Hover", 140, 40);
  ButtonGadget* down = Captioned(screenG, "Down", 240, 40);
  ButtonGadget* off = Captioned(screenG, "Off", 340, 40);
  auto* pic = new ButtonGadget("pic", nullptr, "pic.bmp");
  pic->SetPosition(40, 100);
  pic->Show(true);
  screenG->AddLastChild(pic);
  auto* label = new StaticTextGadget("label", "Centred");
  label->SetLocalRect(GadRect(40, 150, 241, 170));
  label->SetAlignment(1);
  label->Show(true);
  screenG->AddLastChild(label);
  Frame();
  Frame();
  hover->MouseEnter();
  down->MouseEnter();
  down->MouseDown(5, 5, 1);
  off->Enable(false);
  pic->Enable(false);
  Frame();

  ReferenceImage ref = DecodedBackground();
  DrawReferenceButton(ref, 40, 40, 80, 30, "Up", 1.25, 0.75, false, false);
  DrawReferenceButton(ref, 140, 40, 80, 30, "Hover", 1.25, 0.75, false, false);
  DrawReferenceButton(ref, 240, 40, 80, 30, "Down", 0.75, 1.25, false, true);
  DrawReferenceButton(ref, 340, 40, 80, 30, "Off", 0.9375, 0.5625, true, false);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ref.Set(40 + x, 100 + y, Picture(x, y));  // no disabled picture: the up one
  ref.Blocks(40 + (201 - 7 * kGlyphW) / 2, 150, "Centred", 0xFFFFFF);

  EXPECT_EQ(CompareFrame(ref, "DrawnFrame"), 0);
}

}  // namespace
}  // namespace dvtest
