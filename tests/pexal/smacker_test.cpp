// The movie gadget on an 800 x 600 x 16 screen through the framework's callbacks: frames
// centred, the frame interval on the injected clock, skipping with space or a click, no advance
// without the window's focus, the sound module handed over to the movie, unplayable movies done.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DazeVezuv/app_harness.h"
#include "DazeVezuv/root_gadget.h"
#include "common/audio.h"
#include "pexal/quarn_screen.h"
#include "pexal/smacker.h"
#include "platform/video/movie_file.h"
#include "platform/video/smack.h"
#include "platform/sound/ail.h"
#include "platform/win32/window.h"
#include "tools/moviemake/movie_writer.h"

namespace {

// Frame f of a w x h movie: a colour per frame, with one pixel marking each corner.
moviemake::Image MovieFrame(int w, int h, int f) {
  // The fill is red 40 * f, green 0x20, blue 0x50: frame 0 is 0x002050, frame 1 0x282050 and frame
  // 2 0x502050, the values the tests look for. Red fits its byte up to f = 6.
  moviemake::Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(size_t(w) * size_t(h), uint32_t(40 * f) << 16 | 0x2000 | 0x50);
  // Each corner gets its own colour (red, green, blue, white in reading order), so a shifted,
  // cropped or mirrored picture shows up in the corner checks.
  image.pixels[0] = 0xFF0000;
  image.pixels[size_t(w) - 1] = 0x00FF00;
  image.pixels[size_t(w) * size_t(h - 1)] = 0x0000FF;
  image.pixels[size_t(w) * size_t(h) - 1] = 0xFFFFFF;
  return image;
}

// Encodes the frames and writes them under name in the current directory. The interval is in
// microseconds, so the default 50000 is 50 ms. The function returns void because the ASSERT macros
// need that; a failure leaves only this helper, not the calling test.
void WriteMovie(const char* name, int w, int h, int frames, uint32_t frameMicros = 50000) {
  std::vector<moviemake::Image> images;
  for (int f = 0; f < frames; ++f) images.push_back(MovieFrame(w, h, f));
  moviemake::MovieOptions options;
  options.frameMicros = frameMicros;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(moviemake::EncodeMovie(images, options, bytes, error)) << error;
  ASSERT_TRUE(moviemake::WriteFileAtomic(name, bytes, error)) << error;
}

// Fixture for a movie gadget on the root. Tests write a movie, add the gadget, open it, step time
// with Frame, and compare Rgb with Screen so that both sides have the same colour depth.
class MovieScreen : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    // With the cursor hidden, none of its pixels can mix with those the tests read back.
    app->SetCursorVisible(false);
  }

  // The root's movie gadget as the screen states make it.
  Smacker* AddMovie(const char* file) {
    // The tree owns the gadget from AddLastChild on, so tests end it with Destroy and
    // ReapDestroyed, not with delete.
    auto* movie = new Smacker("smackerplayer", file);
    app->GetRoot()->AddLastChild(movie);
    movie->SetPosition(0, 0);
    // The gadget starts out covering the whole screen; after opening, its origin is the movie's
    // centred corner.
    movie->SetSize(800, 600);
    movie->Show(true);
    return movie;
  }

  // The screen pixel as 0x00RRGGBB.
  uint32_t Rgb(int x, int y) {
    const GFX_DC* rec = GFX_recordOf(screen);
    // At 8 bits the surface holds a palette index, one byte per pixel, and the colour comes from
    // the screen's palette. Otherwise a pixel is two bytes in the screen's own format.
    if (bits == 8) {
      int r = 0, g = 0, b = 0;
      GFX_getPaletteEntry(screen, rec->surface[size_t(y) * size_t(rec->bytesPerLine) + size_t(x)], &r, &g, &b);
      return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
    uint16_t v;
    std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 2, 2);
    int r = 0, g = 0, b = 0;
    GFX_unpackColor(&format, v, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  }
  // The colour as the screen stores it, read back.
  uint32_t Screen(uint32_t rgb) {
    // Palette entries are compared at full depth, so nothing is rounded. At 16 bits the colour is
    // packed and unpacked once, which loses the same low bits as drawing does.
    if (bits == 8) return rgb;
    int r = 0, g = 0, b = 0;
    GFX_unpackColor(&format, GFX_packColor(&format, int(rgb >> 16), int(rgb >> 8 & 255), int(rgb & 255)), &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  }

  // Sends the release alone, without a key press before it; that is enough for the skip.
  static void KeyUp(int character) {
    GFX_event e{};
    e.what = GFX_keyUpEvent;
    e.message = uint32_t(character);
    GameApp::OnKeyUp(&e);
  }
  static void Click(int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    GameApp::OnMouseDown(&e);
    GameApp::OnMouseUp(&e);
  }
};

TEST_F(MovieScreen, AMovieOf640x480IsDrawnCentredAt80And60) {
  WriteMovie("centre.qmv", 640, 480, 3);
  Smacker* movie = AddMovie("centre.qmv");
  ASSERT_TRUE(movie->Open());
  EXPECT_FALSE(movie->IsDone());
  EXPECT_TRUE(movie->HasKeyFocus());
  int x = 0, y = 0;
  // Half of what is left over on each side: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60. The
  // last column is therefore 80 + 639 = 719 and the last row 60 + 479 = 539.
  movie->ScreenOrigin(&x, &y);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 60);
  Frame();
  EXPECT_EQ(Rgb(80, 60), Screen(0xFF0000));
  EXPECT_EQ(Rgb(719, 60), Screen(0x00FF00));
  EXPECT_EQ(Rgb(80, 539), Screen(0x0000FF));
  EXPECT_EQ(Rgb(719, 539), Screen(0xFFFFFF));
  EXPECT_EQ(Rgb(400, 300), Screen(0x002050));
  // The first four points lie one pixel beyond the left, top, right and bottom edges, the last two
  // in corners of the screen. All must stay black.
  for (auto [px, py] : {std::pair{79, 60}, {80, 59}, {720, 539}, {719, 540}, {0, 0}, {799, 599}})
    EXPECT_EQ(Rgb(px, py), 0u) << px << "," << py << " outside the movie";
}

// On a palette screen the movie's palette becomes the screen's.
class MovieScreen8 : public MovieScreen {
 protected:
  // The depth is set in the constructor because gtest runs SetUp after it, and SetUp makes the
  // screen.
  MovieScreen8() { bits = 8; }
};

TEST_F(MovieScreen8, TheMoviesColoursShowThroughTheScreenPalette) {
  WriteMovie("eight.qmv", 640, 480, 2);
  Smacker* movie = AddMovie("eight.qmv");
  ASSERT_TRUE(movie->Open());
  Frame();
  // Exact colours, without Screen: the palette keeps all 24 bits.
  EXPECT_EQ(Rgb(80, 60), 0xFF0000u);
  EXPECT_EQ(Rgb(719, 539), 0xFFFFFFu);
  EXPECT_EQ(Rgb(400, 300), 0x002050u);
}

TEST_F(MovieScreen, FramesAdvanceAtTheirIntervalAndTheLastEndsTheMovie) {
  WriteMovie("three.qmv", 64, 48, 3, 50000);
  Smacker* movie = AddMovie("three.qmv");
  // A failed open must leave the gadget usable, as the next two opens show.
  ASSERT_TRUE(movie->OpenFile("missing.qmv") == false);
  ASSERT_TRUE(movie->OpenFile("three.qmv"));
  ASSERT_TRUE(movie->Open());  // again: starts over, the first movie closed
  // The clock stands at 16, 32, 48, 52 and 102 ms after the five calls. With 50 ms per frame,
  // frame 1 falls due between the third and the fourth call, and frame 2 in the last.
  Frame(16);  // frame 0 at once
  EXPECT_EQ(Rgb(400, 300), Screen(0x002050));
  Frame(16);
  Frame(16);  // 48 ms: frame 1 not due yet
  EXPECT_EQ(Rgb(400, 300), Screen(0x002050));
  Frame(4);  // 52 ms
  EXPECT_EQ(Rgb(400, 300), Screen(0x282050));
  EXPECT_FALSE(movie->IsDone());
  Frame(50);
  EXPECT_EQ(Rgb(400, 300), Screen(0x502050));
  EXPECT_TRUE(movie->IsDone()) << "done with the last frame shown";
}

TEST_F(MovieScreen, AFramesChangesAreRedrawnAsOneRectangle) {
  // Two equal frames, so the two pixels changed below, (1, 1) and (60, 40), are the only
  // differences between them.
  std::vector<moviemake::Image> images(2, MovieFrame(64, 48, 0));
  images[1].pixels[1 * 64 + 1] = 0x123456;    // band 0
  images[1].pixels[40 * 64 + 60] = 0x654321;  // band 2
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(moviemake::EncodeMovie(images, {}, bytes, error));
  ASSERT_TRUE(moviemake::WriteFileAtomic("two.qmv", bytes, error));
  Smacker* movie = AddMovie("two.qmv");
  ASSERT_TRUE(movie->Open());
  Frame(16);
  clock.Advance(100);
  // Only the logic step runs, without the drawing, so that the area waiting to be redrawn can
  // still be read.
  GameApp::OnGameLogic();  // frame 1 decoded, its redraw pending
  const GFX_region* dirty = app->DirtyArea();
  ASSERT_NE(dirty, nullptr);
  // This point did not change itself. It is in the area only if both changes were joined into one
  // rectangle.
  EXPECT_TRUE(GFX_ptInRegion(368 + 30, 276 + 24, dirty)) << "between the changes: one rectangle";
  // The movie stands at (368, 276); its changes span columns 1..60 of rows 0..47.
  EXPECT_EQ(dirty->left, 369);
  // The right edge is exclusive: 368 + 60 + 1 = 429. Columns are exact, but rows are widened to
  // whole bands, so changes in rows 1 and 40 cover the full height, 276 to 276 + 48 = 324.
  EXPECT_EQ(dirty->right, 429);
  EXPECT_EQ(dirty->top, 276);
  EXPECT_EQ(dirty->bottom, 324);
  GameApp::OnDraw();
  EXPECT_EQ(Rgb(368 + 60, 276 + 40), Screen(0x654321));
}

TEST_F(MovieScreen, SpaceOrAClickSkipsOtherKeysDoNot) {
  // Fifty frames of 50 ms last 2.5 seconds, so the movie cannot end by itself within a case, and
  // done can only come from the input.
  WriteMovie("skip.qmv", 64, 48, 50);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool done;
  } cases[] = {
      {"a letter", [] { KeyUp('a'); }, false},
      {"enter", [] { KeyUp(13); }, false},
      {"space", [] { KeyUp(' '); }, true},
      {"a click", [] { Click(400, 300); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Smacker* movie = AddMovie("skip.qmv");
    ASSERT_TRUE(movie->Open());
    Frame();
    c.act();
    EXPECT_EQ(movie->IsDone(), c.done);
    // Both calls are needed to remove the movie now, so that the next case has the root and the
    // key focus to itself.
    movie->Destroy();
    Gadget::ReapDestroyed();
  }
}

TEST_F(MovieScreen, NoAdvanceWithoutTheWindowsFocus) {
  WriteMovie("focus.qmv", 64, 48, 3, 50000);
  Smacker* movie = AddMovie("focus.qmv");
  ASSERT_TRUE(movie->Open());
  SetFocus(nullptr);
  SetActiveWindow(nullptr);
  // 20 x 50 ms is a full second, far beyond the 150 ms of the movie. Without focus not even frame
  // 0 appears, and the movie does not count as done.
  for (int i = 0; i < 20; ++i) Frame(50);
  EXPECT_EQ(Rgb(400, 300), 0u) << "no frame shown";
  EXPECT_FALSE(movie->IsDone());
  SetFocus(window);
  Frame(16);
  EXPECT_EQ(Rgb(400, 300), Screen(0x002050)) << "frame 0 when the focus is back";
  // Were the lost second counted, frame 1 would be overdue here. Only 16 ms have passed since
  // frame 0, so it stays.
  Frame(16);
  EXPECT_EQ(Rgb(400, 300), Screen(0x002050)) << "the beat starts again: frame 1 is not rushed";
}

TEST_F(MovieScreen, UnplayableMoviesCountAsDone) {
  Smacker* missing = AddMovie("missing.qmv");
  EXPECT_FALSE(missing->Open());
  // Done although nothing was played, so a caller that waits for the end of the movie does not
  // wait for ever.
  EXPECT_TRUE(missing->IsDone());
  Frame();  // and nothing breaks
  // A movie without a blit buffer opens but could never be shown.
  WriteMovie("nobuffer.qmv", 64, 48, 3);
  // The switch is global, so it is turned off again right after the one Open it is meant for.
  platform::video::FailBufferOpens(true);
  Smacker* unshown = AddMovie("nobuffer.qmv");
  // Open still reports success here; only IsDone tells that nothing will be shown.
  EXPECT_TRUE(unshown->Open());
  platform::video::FailBufferOpens(false);
  EXPECT_TRUE(unshown->IsDone());
  Frame();
  EXPECT_EQ(Rgb(400, 300), 0u);
  // The default gadget holds no movie at all and is done from the start.
  Smacker* none = AddMovie(nullptr);
  EXPECT_TRUE(none->IsDone());
  EXPECT_TRUE(none->IsA(Smacker::ClassName()));
  EXPECT_TRUE(none->IsA("Gadget"));
  EXPECT_FALSE(none->IsA(RootGadget::ClassName()));
  EXPECT_STREQ(none->GetClassName(), "Smacker");
}

TEST_F(MovieScreen, TheSoundModuleIsHandedToTheMovieOnlyWhenSoundIsOn) {
  WriteMovie("sound.qmv", 64, 48, 2);
  // Manual mixing is chosen before the first AudioStartup and reset after the last round, as it is
  // a setting of the whole process.
  platform::sound::SetManualMixing(true);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    SetAudioConfig(true, false, 22050, 16, 2);
    ASSERT_TRUE(AudioStartup(true, false, true));
    app->SetSoundOn(on);
    Smacker* movie = AddMovie("sound.qmv");
    ASSERT_TRUE(movie->Open());
    void* digital = nullptr;
    AIL_quick_handles(&digital);
    // With sound off the handle stays, as the movie does not need the module. With sound on it
    // must be null while the movie exists.
    EXPECT_EQ(digital != nullptr, !on) << "shut down for the movie only when sound is on";
    // The module comes back when the gadget goes, so the movie must be destroyed and reaped before
    // the handle is asked for again.
    movie->Destroy();
    Gadget::ReapDestroyed();
    AIL_quick_handles(&digital);
    EXPECT_NE(digital, nullptr) << "running again after the movie";
    AudioShutdown();
  }
  platform::sound::SetManualMixing(false);
}

// The demo set's intro movies, as the front end finds them in the game directory: 640 x 480
// with a sound track, and frame 0 on the screen is the movie's own frame 0, centred.
TEST_F(MovieScreen, TheIntroMoviesOfTheGameDirectoryPlayCentred) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  if (!gameDir) GTEST_SKIP() << "QUARN_GAME_DIR not set";
  for (const char* name : {"tolvenco.smk", "quorlogo.smk"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(gameDir) + "/" + name;
    // The same file is decoded a second time through the Smack calls alone, which gives a picture
    // to compare with that does not depend on the gadget.
    Smack* reference = SmackOpen(path.c_str(), 0, -1);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->width, 640u);
    EXPECT_EQ(reference->height, 480u);
    EXPECT_GT(reference->frames, 1u);
    EXPECT_NE(platform::video::MovieOf(reference)->sound(), nullptr);
    SmackBuf* buffer = SmackBufferOpen(nullptr, 0, 640, 480, 0, 0);
    // The target memory and the palette are set before SmackDoFrame, which decodes into that
    // memory. No next frame is asked for, so the buffer keeps frame 0.
    SmackToBuffer(reference, 0, 0, buffer->pitch, buffer->height, buffer->memory, 0);
    SmackBufferNewPalette(buffer, reference->palette, reference->paletteType);
    SmackDoFrame(reference);

    // Clears what the previous movie left on the screen, so its pixels cannot pass for those of
    // this one.
    GFX_clearDevice();
    Smacker* movie = AddMovie(path.c_str());
    ASSERT_TRUE(movie->Open());
    Frame();
    int wrong = 0;
    // Every third pixel in both directions gives 160 x 214 samples, which keeps the check quick
    // and still spreads it over the whole picture.
    for (int y = 0; y < 480; y += 3)
      for (int x = 0; x < 640; x += 3) {
        // The buffer holds one palette index per pixel, and each palette entry is three bytes:
        // red, green, blue.
        const uint8_t* p = buffer->palette + 3 * buffer->memory[size_t(y) * 640 + size_t(x)];
        wrong += Rgb(80 + x, 60 + y) != Screen(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    // Mismatches are counted and reported once, instead of one failure per pixel.
    EXPECT_EQ(wrong, 0);
    movie->Destroy();
    Gadget::ReapDestroyed();
    SmackBufferClose(buffer);
    SmackClose(reference);
  }
  // The default cursor beside them.
  FILE* cursor = std::fopen((std::string(gameDir) + "/DefCursor.bmp").c_str(), "rb");
  ASSERT_NE(cursor, nullptr);
  char magic[2] = {};
  EXPECT_EQ(std::fread(magic, 1, 2, cursor), 2u);
  std::fclose(cursor);
  // A BMP file starts with these two letters; the rest of the file is not looked at.
  EXPECT_EQ(std::string(magic, 2), "BM");
}

}  // namespace
