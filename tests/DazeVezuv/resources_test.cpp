// Image loaders, the font and picture caches and key events, over files the test makes in a
// logged scratch directory.
#include <gtest/gtest.h>

#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/image_loader.h"
#include "DazeVezuv/key_event.h"
#include "DazeVezuv/resource_files.h"
#include "GFX/font.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

uint32_t Pattern(int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40; }

class Resources : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  void MakeFiles() override {
    WritePicture(dir.file("a.b.bmp"), 20, 10, Pattern, false);
    WritePicture(dir.file("map.jpg"), 32, 16, [](int, int) { return 0x3060C0u; }, true);
  }
  // The pixel of a 32-bit DC.
  static uint32_t Pixel(GFX_DC* dc, int x, int y) {
    GFX_DC* previous = GFX_makeCurrentDC(dc);
    const uint32_t v = uint32_t(GFX_getPixelCoord(x, y)) & 0xFFFFFFu;
    GFX_makeCurrentDC(previous);
    return v;
  }
};

TEST_F(Resources, TheLoaderIsChosenByTheLastExtensionIgnoringCase) {
  struct Case {
    const char* name;
    const char* extension;  // null: no loader
  } cases[] = {{"a.b.bmp", ".bmp"}, {"map.JPG", ".jpg"}, {"map.jpeg", nullptr},
               {"map.pcx", nullptr}, {"nodot", nullptr}, {"missing.jpg", ".jpg"}};
  for (const Case& c : cases) {
    ImageLoader* loader = ImageLoader::FindLoader(c.name);
    if (!c.extension) {
      EXPECT_EQ(loader, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(loader, nullptr) << c.name;
    EXPECT_STREQ(loader->GetExtension(), c.extension) << c.name;
  }
  // A missing file: no size and no bitmap, whichever loader.
  int w = 0, h = 0, bits = 0;
  GFX_pixelFormat format{};
  EXPECT_FALSE(ImageLoader::FindLoader("missing.jpg")->GetSize("missing.jpg", &w, &h, &bits, &format));
  EXPECT_EQ(ImageLoader::FindLoader("missing.bmp")->LoadBitmap("missing.bmp", false), nullptr);
  EXPECT_FALSE(GetImageSize("map.pcx", &w, &h, &bits, &format));
  EXPECT_EQ(LoadImageBitmap("nodot", false), nullptr);
}

TEST_F(Resources, BothLoadersReadSizeBitmapAndIntoADcThroughTheArchive) {
  int w = 0, h = 0, bits = 0;
  GFX_pixelFormat format{};
  ASSERT_TRUE(GetImageSize("a.b.bmp", &w, &h, &bits, &format));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  ASSERT_TRUE(GetImageSize("MAP.JPG", &w, &h, &bits, &format));  // the archive ignores case too
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(bits, 24);

  GFX_bitmap* jpeg = LoadImageBitmap("map.jpg", true);
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->bitsPerPixel, 24);  // full colour, no palette reduction
  GFX_unloadBitmap(jpeg);

  GFX_DC* dc = GFX_createMemoryDC(64, 64, 32, &PACK_pixelFormats[4]);
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(LoadImageIntoDC(dc, "a.b.bmp", 5, 7, false));
  EXPECT_EQ(Pixel(dc, 5, 7), Pattern(0, 0));
  EXPECT_EQ(Pixel(dc, 5 + 19, 7 + 9), Pattern(19, 9));
  EXPECT_EQ(Pixel(dc, 4, 7), 0u);  // nothing left of the destination
  ASSERT_TRUE(LoadImageIntoDC(dc, "map.jpg", 30, 40, false));
  const uint32_t c = Pixel(dc, 30 + 10, 40 + 8);
  EXPECT_NEAR(int(c >> 16 & 255), 0x30, 3);
  EXPECT_NEAR(int(c >> 8 & 255), 0x60, 3);
  EXPECT_NEAR(int(c & 255), 0xC0, 3);
  EXPECT_EQ(Pixel(dc, 29, 40), 0u);
  EXPECT_FALSE(LoadImageIntoDC(dc, "missing.jpg", 0, 0, false));
  GFX_destroyDC(dc);
}

TEST_F(Resources, FontsAreSharedPerFileNameWithTheExtensionAdded) {
  testsupport::WriteFile(dir.file("blocks.v2"), testsupport::ReadFile(dir.file("helv11.fnt")));
  QPKAPI::Init(10, 1);  // the new file is listed when the directory is logged again
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);

  const size_t before = FontType::CacheSize();
  const FontType plain = FontType::FontTypeByName("helv11");
  const FontType dotted = FontType::FontTypeByName("helv11.fnt");
  ASSERT_FALSE(plain.IsEmpty());
  EXPECT_EQ(plain.GetFont(), dotted.GetFont());
  EXPECT_EQ(FontType::CacheSize(), before + 1);
  const FontType upper = FontType::FontTypeByName("HELV11");  // the archive finds it, the cache keys by case
  EXPECT_NE(upper.GetFont(), plain.GetFont());
  EXPECT_EQ(FontType::CacheSize(), before + 2);
  const FontType other = FontType::FontTypeByName("blocks.v2");  // used as it stands
  EXPECT_FALSE(other.IsEmpty());
  EXPECT_EQ(FontType::CacheSize(), before + 3);
  EXPECT_TRUE(FontType::FontTypeByName(nullptr).IsEmpty());

  const FontType builtin(1);  // "fix6x12"
  EXPECT_EQ(builtin.GetFont(), FontType::FontTypeByName("fix6x12.fnt").GetFont());
  EXPECT_EQ(builtin.Height(), kGlyphH);
  EXPECT_EQ(builtin.LineHeight(), kGlyphH);
  EXPECT_EQ(builtin.TextWidth("abc"), 3 * kGlyphW);
  EXPECT_EQ(FontType().TextWidth("abc"), 0);
  EXPECT_FALSE(FontType().Use());
}

TEST_F(Resources, AFontThatCannotBeLoadedStopsTheProgramNamingIt) {
  EXPECT_EXIT(FontType::FontTypeByName("helv99"), testing::ExitedWithCode(1), "helv99.fnt.*not found");
  testsupport::WriteFile(dir.file("junk.fnt"), "not a font at all");
  QPKAPI::Init(10, 1);
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  EXPECT_EXIT(FontType::FontTypeByName("junk"), testing::ExitedWithCode(1), "junk.fnt");
  EXPECT_DEATH(FontType{BF_MAX}, "font >= 0 && font < BF_MAX");
  EXPECT_DEATH(FontType{0}, "fix4x6.fnt");  // a built-in font the archives lack
}

TEST_F(Resources, PicturesAreCachedPerNameAndKind) {
  const int loads = GadBitmap::FileLoadCount();
  GadBitmap asBitmap("a.b.bmp", false);
  ASSERT_NE(asBitmap.GetBitmap(), nullptr);
  EXPECT_EQ(asBitmap.GetDC(), nullptr);
  EXPECT_EQ(asBitmap.Width(), 20);
  EXPECT_EQ(asBitmap.Height(), 10);
  EXPECT_EQ(asBitmap.GetTransparentColor(), Pattern(0, 0));  // the top-left pixel
  GadBitmap shared("a.b.bmp", false);
  EXPECT_EQ(shared.GetBitmap(), asBitmap.GetBitmap());
  EXPECT_EQ(GadBitmap::FileLoadCount(), loads + 1);

  GadBitmap asDC("a.b.bmp", true);  // the other kind: read again
  ASSERT_NE(asDC.GetDC(), nullptr);
  EXPECT_EQ(GadBitmap::FileLoadCount(), loads + 2);
  GadBitmap both("a.b.bmp", false);  // the entry now holds both
  EXPECT_EQ(both.GetBitmap(), asBitmap.GetBitmap());
  EXPECT_EQ(both.GetDC(), asDC.GetDC());
  EXPECT_EQ(GadBitmap::FileLoadCount(), loads + 2);

  GadBitmap::ReleaseCache();
  // Every live picture is emptied: nothing points at a freed image.
  EXPECT_FALSE(asBitmap.IsLoaded());
  EXPECT_FALSE(both.IsLoaded());
  ASSERT_TRUE(asBitmap.Reload());  // comes back as a DC
  EXPECT_NE(asBitmap.GetDC(), nullptr);
  EXPECT_EQ(asBitmap.GetBitmap(), nullptr);
  EXPECT_EQ(asBitmap.Width(), 20);
  EXPECT_EQ(GadBitmap::FileLoadCount(), loads + 3);

  GadBitmap missing("missing.bmp", false);
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(Gadget::LoadBitmap("missing.jpg", true), nullptr);
}

// A BMP header: 54 bytes, 24 bits, the given size, no pixels behind it.
std::string BmpHeader(int32_t w, int32_t h) {
  std::string s(54, '\0');
  auto put32 = [&s](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i) & 255);
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  s[26] = 1;
  s[28] = 24;
  return s;
}

TEST_F(Resources, ImpossibleSizesAreRefusedAndUnreadablePixelsStopNamingTheFile) {
  testsupport::WriteFile(dir.file("huge.bmp"), BmpHeader(100000, 100000));
  testsupport::WriteFile(dir.file("wide.bmp"), BmpHeader(0x7FFFFFFF, 3));
  testsupport::WriteFile(dir.file("short.bmp"), BmpHeader(64, 64));
  QPKAPI::Init(10, 1);
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  GadBitmap huge("huge.bmp", true);
  EXPECT_FALSE(huge.IsLoaded());
  GadBitmap wide("wide.bmp", false);
  EXPECT_FALSE(wide.IsLoaded());
  EXPECT_EXIT(GadBitmap("short.bmp", true), testing::ExitedWithCode(1), "short.bmp");
}

TEST(KeyEvents, ModifierMasksAndTheKeyFromTheScanCode) {
  struct Case {
    uint32_t modifiers;
    bool shift, ctrl, alt;
  } cases[] = {
      {0, false, false, false},     {0x08, true, false, false}, {0x10, true, false, false},
      {0x20, false, true, false},   {0x80, false, true, false}, {0x40, false, false, true},
      {0x100, false, false, true},  {0x1F8, true, true, true},  {0x207, false, false, false},
  };
  for (const Case& c : cases) {
    const KeyEvent k(0, 0, c.modifiers);
    EXPECT_EQ(k.ShiftDown(), c.shift) << std::hex << c.modifiers;
    EXPECT_EQ(k.CtrlDown(), c.ctrl) << std::hex << c.modifiers;
    EXPECT_EQ(k.AltDown(), c.alt) << std::hex << c.modifiers;
  }
  GFX_event e{};
  e.message = 'a' | 0x1E << 8;  // the scan code of A
  e.modifiers = 0x10;
  const KeyEvent k(e);
  EXPECT_EQ(k.GetChar(), 'a');
  EXPECT_EQ(k.GetKey(), 'A');
  EXPECT_TRUE(k.ShiftDown());
}

}  // namespace
}  // namespace dvtest

namespace dvtest {
namespace {

// On a palette display a picture's DC takes the display's colours, so pictures are mapped to
// them rather than to a blank palette.
class PaletteDisplay : public WidgetScreen {
 protected:
  void MakeFiles() override {
    WritePicture(dir.file("p.bmp"), 8, 8, [](int, int) { return 0xFFFF00u; }, false);
    WritePicture(dir.file("p.jpg"), 8, 8, [](int, int) { return 0xFFFF00u; }, true);
  }
};

TEST_F(PaletteDisplay, APictureDcSharesTheDisplayPalette) {
  GadBitmap picture("p.jpg", true);
  ASSERT_NE(picture.GetDC(), nullptr);
  for (int i : {1, 7, 100, 215}) {  // the display's colour cube, not the default palette
    int r = 0, g = 0, b = 0;
    GFX_getPaletteEntry(picture.GetDC(), i, &r, &g, &b);
    EXPECT_EQ(uint32_t(r << 16 | g << 8 | b), Palette(i)) << i;
  }
  GadBitmap asBitmap("p.bmp", false);
  Gadget::DrawBitmapAt(&asBitmap, 20, 30, false);  // straight onto the current (screen) DC
  EXPECT_EQ(Rgb(20, 30), 0xFFFF00u);
  EXPECT_EQ(Rgb(27, 37), 0xFFFF00u);
}

TEST_F(PaletteDisplay, ThePaletteOfAnEightBitPictureFeedsTheDisplay) {
  ASSERT_EQ(GFX_saveBitmapFromDC(screen, "cube.bmp", 0, 0, 16, 16), 1);  // the colour cube with it
  QPKAPI::Init(10, 1);
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  uint32_t entries[256] = {};
  ASSERT_TRUE(LoadImagePalette("cube.bmp", entries));
  for (int i : {0, 1, 43, 215}) EXPECT_EQ(entries[i], Palette(i)) << i;
  EXPECT_FALSE(LoadImagePalette("p.jpg", entries));  // full colour: no palette
  EXPECT_FALSE(LoadImagePalette("missing.bmp", entries));
  app->SetPaletteFromImage("cube.bmp");
  EXPECT_EXIT(app->SetPaletteFromImage("p.jpg"), testing::ExitedWithCode(1), "p.jpg");
}

}  // namespace
}  // namespace dvtest
