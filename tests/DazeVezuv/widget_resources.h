// The files the widgets read, made by the test in a scratch directory that is logged with the
// archive library: fonts from a test glyph sheet (every printable character a 5 x 6 block in a
// fixed 6 x 10 cell, so text extents are plain arithmetic), two sounds, and pictures saved from
// DCs; sound started on the dummy device with manual mixing.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_harness.h"
#include "DazeVezuv/gad_bitmap.h"
#include "GFX/bitmap.h"
#include "GFX/ellipse.h"
#include "GFX/state.h"
#include "GFX/jpeg.h"
#include "common/audio.h"
#include "platform/sound/ail.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"
#include "tools/fontmake/font_writer.h"
#include "tools/wavgen/wav_writer.h"

namespace dvtest {

constexpr int kGlyphW = 6, kGlyphH = 10;
// The block of a printable glyph inside its cell.
constexpr int kBlockLeft = 0, kBlockRight = 5, kBlockTop = 2, kBlockBottom = 8;

inline std::string TestFontSheet() {
  std::string s = "name Test Blocks\ntype fixed\nheight 10\nascent 8\nleading 0\ndefault 32\n";
  for (int c = 32; c < 127; ++c) {
    s += "glyph " + std::to_string(c) + " 6\n";
    for (int row = 0; row < kGlyphH; ++row) {
      const bool on = c != 32 && row >= kBlockTop && row < kBlockBottom;
      s += on ? "#####.\n" : "......\n";
    }
  }
  return s;
}

inline void WriteTestFont(const std::string& path) {
  fontmake::Sheet sheet;
  std::string error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fontmake::ReadSheet(TestFontSheet(), sheet, error)) << error;
  ASSERT_TRUE(fontmake::WriteLibraryFont(sheet, bytes, error)) << error;
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline void WriteTestSound(const std::string& path, int ms) {
  std::vector<int16_t> samples(size_t(22050) * size_t(ms) / 1000, 4000);
  testsupport::WriteFile(path, wavgen::EncodeWav({22050, 16, 1}, samples));
}

// Saves w x h of a 32-bit DC filled by fill(x, y) -> 0x00RRGGBB as a BMP or JPEG file.
template <class F>
void WritePicture(const std::string& path, int w, int h, F fill, bool jpeg) {
  GFX_DC* dc = GFX_createMemoryDC(w, h, 32, &PACK_pixelFormats[4]);
  ASSERT_NE(dc, nullptr);
  GFX_DC* previous = GFX_makeCurrentDC(dc);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = fill(x, y);
      GFX_setColorRGB(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
      GFX_pixelCoord(x, y);
    }
  GFX_makeCurrentDC(previous);
  if (jpeg)
    ASSERT_EQ(GFX_saveJPEGFromDC(dc, path.c_str(), 0, 0, w, h, 95), 1);
  else
    ASSERT_EQ(GFX_saveBitmapFromDC(dc, path.c_str(), 0, 0, w, h), 1);
  GFX_destroyDC(dc);
}

// The screen harness with the resource directory logged and sound on.
class WidgetScreen : public Screen {
 protected:
  testsupport::TempDir dir{true};

  void SetUp() override {
    WriteTestFont(dir.file("helv11.fnt"));
    WriteTestFont(dir.file("fix6x12.fnt"));
    WriteTestSound(dir.file("click.wav"), 200);
    WriteTestSound(dir.file("press.wav"), 200);
    Screen::SetUp();
    MakeFiles();
    ASSERT_EQ(QPKAPI::Init(10, 1), 1);
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
    platform::sound::SetManualMixing(true);
    ASSERT_TRUE(AudioStartup(true, false, true));
  }
  void TearDown() override {
    AudioShutdown();
    GadBitmap::ReleaseCache();
    Screen::TearDown();
    QPKAPI::UnlogAllLibs();
  }
  // Pictures the fixture's tests need, written before the directory is logged.
  virtual void MakeFiles() {}

  // How many times the sound module has the file cached (0 or 1) and handles playing.
  static bool SoundCached(const char* name) { return sound_map && sound_map->count(name) != 0; }
  static size_t SoundsPlaying() { return PlayingHandles.size(); }
};

}  // namespace dvtest
