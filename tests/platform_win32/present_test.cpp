#include "platform/sdl/sdl_binding.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/present.h"
#include "platform/win32/window.h"
#include "test_support.h"

namespace {

LRESULT PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PresentClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, "PresentClass", "frames", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 64,
                             32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    platform::ResetPresentedFrames();
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
    UnregisterClassA("PresentClass", nullptr);
    ::unsetenv("QUARN_SAVE_FRAME");
  }
  HWND window = nullptr;
};

// A frame of 5 x 3 pixels in a wider row (pitch 8 pixels), each pixel different.
std::vector<uint32_t> Frame(uint32_t seed) {
  std::vector<uint32_t> px(8 * 3, 0xDEADBEEFu);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) px[y * 8 + x] = (seed * 0x10101u + y * 0x4000u + x * 0x31u) & 0xFFFFFFu;
  return px;
}

TEST_F(PresentTest, SavesOnlyTheChosenFrameAndItReadsBackExactly) {
  testsupport::TempDir dir;
  std::string file = dir.file("f.png");
  ::setenv("QUARN_SAVE_FRAME", ("2:" + file).c_str(), 1);
  auto first = Frame(1), second = Frame(2), third = Frame(3);
  ASSERT_TRUE(platform::PresentPixels(window, first.data(), 5, 3, 32));
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(platform::PresentPixels(window, second.data(), 5, 3, 32));
  ASSERT_TRUE(platform::PresentPixels(window, third.data(), 5, 3, 32));
  EXPECT_EQ(platform::PresentedFrames(), 3);

  std::vector<uint32_t> read;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng(file, &read, &w, &h));
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(read[y * 5 + x], second[y * 8 + x]) << x << "," << y;
}

// Frames handed over whole: the buffer that comes back is used for the next frame, and what was
// shown and kept is each frame's own.
TEST_F(PresentTest, HandedOverFramesAreShownKeptAndSavedAsTheirOwn) {
  testsupport::TempDir dir;
  std::string file = dir.file("f.png");
  ::setenv("QUARN_SAVE_FRAME", ("3:" + file).c_str(), 1);
  std::vector<uint32_t> buffer;
  std::vector<uint32_t> wanted;
  for (uint32_t frame = 1; frame <= 4; ++frame) {
    buffer.resize(5 * 3);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = (frame * 0x010203u + uint32_t(i) * 0x31u) & 0xFFFFFFu;
    if (frame == 3) wanted = buffer;
    ASSERT_TRUE(platform::PresentFrame(window, buffer, 5, 3));
    EXPECT_TRUE(platform::PresentAgain(window));
  }
  EXPECT_EQ(platform::PresentedFrames(), 4);
  std::vector<uint32_t> read;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng(file, &read, &w, &h));
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  EXPECT_EQ(read, wanted);
  std::vector<uint32_t> tooSmall(5 * 2);
  EXPECT_FALSE(platform::PresentFrame(window, tooSmall, 5, 3));
  EXPECT_FALSE(platform::PresentFrame(nullptr, buffer, 5, 3));
  EXPECT_EQ(platform::PresentedFrames(), 4);
}

// The window system may lose what a window showed (uncovered, mapped late, resized): the last
// frame is shown again without counting as a new one. A window that showed nothing, or is
// gone, has nothing to show again.
TEST_F(PresentTest, TheLastFrameIsShownAgainWithoutCounting) {
  EXPECT_FALSE(platform::PresentAgain(window));
  auto px = Frame(5);
  ASSERT_TRUE(platform::PresentPixels(window, px.data(), 5, 3, 32));
  EXPECT_TRUE(platform::PresentAgain(window));
  EXPECT_TRUE(platform::PresentAgain(window));
  EXPECT_EQ(platform::PresentedFrames(), 1);
  DestroyWindow(window);
  EXPECT_FALSE(platform::PresentAgain(window));
  window = nullptr;
}

TEST_F(PresentTest, RefusesBadArgumentsAndCountsNothing) {
  auto px = Frame(1);
  EXPECT_FALSE(platform::PresentPixels(nullptr, px.data(), 5, 3, 32));
  EXPECT_FALSE(platform::PresentPixels(window, nullptr, 5, 3, 32));
  EXPECT_FALSE(platform::PresentPixels(window, px.data(), 0, 3, 32));
  EXPECT_FALSE(platform::PresentPixels(window, px.data(), 5, 3, 16));  // pitch shorter than a row
  const auto* rows = reinterpret_cast<const uint8_t*>(px.data());
  EXPECT_FALSE(platform::PresentRows(window, rows, 5, 3, 8, {2, nullptr, nullptr}));  // pitch shorter than a row
  EXPECT_FALSE(platform::PresentRows(window, rows, 5, 3, 32, {0, nullptr, nullptr}));
  EXPECT_FALSE(platform::PresentRows(window, rows, 5, -1, 32, {}));
  // Two-byte pixels without a decoding would be read as four-byte ones, past each row.
  EXPECT_FALSE(platform::PresentRows(window, rows, 5, 3, 32, {2, nullptr, nullptr}));
  EXPECT_EQ(platform::PresentedFrames(), 0);
}

TEST_F(PresentTest, SaveFrameControlsThatNameNoFrame) {
  testsupport::TempDir dir;
  auto px = Frame(1);
  for (const char* value : {"0:x.png", "1", "1:", "abc:x.png", "-1:x.png"}) {
    ::setenv("QUARN_SAVE_FRAME", value, 1);
    platform::ResetPresentedFrames();
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(platform::PresentPixels(window, px.data(), 5, 3, 32));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << value;
  }
}

TEST(Png, AWriteThatCannotBeMadeFailsAndLeavesNoFile) {
  testsupport::TempDir dir;
  auto px = Frame(4);
  EXPECT_FALSE(platform::WritePng(dir.file("missing/f.png"), px.data(), 5, 3, 32));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  std::vector<uint32_t> read;
  int w, h;
  testsupport::WriteFile(dir.file("not.png"), "not a picture");
  EXPECT_FALSE(platform::ReadPng(dir.file("not.png"), &read, &w, &h));
  EXPECT_FALSE(platform::ReadPng(dir.file("absent.png"), &read, &w, &h));
}

}  // namespace

// A frame of another size than the window (a full-screen mode in a desktop-sized window) fills
// the window, each window pixel showing the frame pixel under its centre: shown larger, smaller,
// and larger one way and smaller the other.
// Presents a frame of width x height (a pitch wider than its rows, filled with a value of its
// own for each pixel) in the window; the window's pixels that are not the frame pixel under
// their centre, counted.
// The window's pixels that are not the pixel under their centre of the frame px (width x height,
// pitch pixels a row), counted.
long PixelsNotShowing(HWND window, const std::vector<uint32_t>& px, int width, int height, int pitch) {
  auto* sdl = static_cast<SDL_Window*>(platform::PresentationWindow(window));
  if (!sdl) return -1;
  SDL_Surface* shown = SDL_GetWindowSurface(sdl);
  if (!shown || shown->format->BytesPerPixel != 4) return -1;
  long wrong = 0;
  for (int y = 0; y < shown->h; ++y)
    for (int x = 0; x < shown->w; ++x) {
      const int fx = int((x + 0.5) * width / shown->w), fy = int((y + 0.5) * height / shown->h);
      const uint32_t got =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch)[x];
      if ((got & 0xFFFFFFu) != px[size_t(fy) * pitch + fx]) ++wrong;
    }
  return wrong;
}

long WrongPixels(HWND window, int width, int height) {
  const int pitch = width + 3;
  std::vector<uint32_t> px(size_t(pitch) * height, 0xDEADBEEFu);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px[size_t(y) * pitch + x] = uint32_t(y * 256 + x);
  if (!platform::PresentPixels(window, px.data(), width, height, pitch * 4)) return -1;
  return PixelsNotShowing(window, px, width, height, pitch);
}

TEST_F(PresentTest, AFrameOfAnotherSizeFillsTheWindowPixelUnderPixel) {
  const struct {
    int width, height;
  } sizes[] = {{5, 3}, {100, 50}, {5, 50}, {64, 32}, {40, 20}, {60, 31}};
  for (const auto& size : sizes)
    EXPECT_EQ(WrongPixels(window, size.width, size.height), 0) << size.width << " x " << size.height;
}

// The stretch fills two window pixels a step: a window of odd width still gets its last column.
TEST_F(PresentTest, AnOddWidthWindowIsFilledToItsLastColumn) {
  HWND odd = CreateWindowExA(0, "PresentClass", "odd", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 63, 31, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(odd, nullptr);
  for (int width : {5, 100, 2, 40}) EXPECT_EQ(WrongPixels(odd, width, 7), 0) << width;
  DestroyWindow(odd);
}

// A frame that differs from the one before in a few rows (the window writes only those) still
// shows in full, at the window's size and stretched over it, handed over or copied; and a repaint
// after the window's pixels were lost writes every row again.
TEST_F(PresentTest, AFrameLikeTheOneBeforeShowsInFullAndARepaintRestoresEveryRow) {
  auto* sdl = static_cast<SDL_Window*>(platform::PresentationWindow(window));
  ASSERT_NE(sdl, nullptr);
  for (const auto& size : std::vector<std::pair<int, int>>{{64, 32}, {40, 20}}) {
    const int width = size.first, height = size.second;
    auto frame = [&](uint32_t seed, int changedFrom, int changedTo) {
      std::vector<uint32_t> px(size_t(width) * height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          px[size_t(y) * width + x] = uint32_t(y * 256 + x) + (y >= changedFrom && y < changedTo ? seed << 16 : 0);
      return px;
    };
    const auto first = frame(1, 0, height), second = frame(2, 3, 6), third = frame(3, height - 1, height);
    ASSERT_TRUE(platform::PresentPixels(window, first.data(), width, height, width * 4));
    ASSERT_TRUE(platform::PresentPixels(window, second.data(), width, height, width * 4));
    EXPECT_EQ(PixelsNotShowing(window, second, width, height, width), 0) << width;
    auto handed = third;
    ASSERT_TRUE(platform::PresentFrame(window, handed, width, height));
    EXPECT_EQ(PixelsNotShowing(window, third, width, height, width), 0) << width;
    ASSERT_TRUE(platform::PresentPixels(window, third.data(), width, height, width * 4));  // no row differs
    EXPECT_EQ(PixelsNotShowing(window, third, width, height, width), 0) << width;

    SDL_Surface* shown = SDL_GetWindowSurface(sdl);
    ASSERT_NE(shown, nullptr);
    SDL_FillRect(shown, nullptr, 0);
    ASSERT_TRUE(platform::PresentAgain(window));
    EXPECT_EQ(PixelsNotShowing(window, third, width, height, width), 0) << width;
  }
}

namespace present_test {

// A 16-bit format of the tests: the pixel v shows as v times the step its context points to.
void Stepped(const void* context, const uint8_t* row, uint32_t* out, int count) {
  const uint32_t step = *static_cast<const uint32_t*>(context);
  for (int x = 0; x < count; ++x) {
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    out[x] = (v * step) & 0xFFFFFFu;
  }
}

// 16-bit frames of width x height pixels, each row pitch pixels apart (the rest of the row
// garbage), and the 0x00RRGGBB frames they show.
struct SixteenBitFrames {
  int width, height, pitch;
  // Rows changedFrom up to changedTo with seed * 1000 added to their pixels from column
  // columnFrom up to columnTo.
  std::vector<uint16_t> Frame(int seed, int changedFrom, int changedTo, int columnFrom = 0,
                              int columnTo = 1 << 20) const {
    std::vector<uint16_t> px(size_t(pitch) * height, 0xBEEF);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool changed = y >= changedFrom && y < changedTo && x >= columnFrom && x < columnTo;
        px[size_t(y) * pitch + x] = uint16_t(y * 97 + x + (changed ? seed * 1000 : 0));
      }
    return px;
  }
  std::vector<uint32_t> Shown(const std::vector<uint16_t>& px, uint32_t step) const {
    std::vector<uint32_t> out(size_t(width) * height);
    for (int y = 0; y < height; ++y)
      Stepped(&step, reinterpret_cast<const uint8_t*>(&px[size_t(y) * pitch]), &out[size_t(y) * width], width);
    return out;
  }
  bool Present(HWND window, const std::vector<uint16_t>& px, const uint32_t* step) const {
    return platform::PresentRows(window, reinterpret_cast<const uint8_t*>(px.data()), width, height, pitch * 2,
                                 {2, &Stepped, step});
  }
};

}  // namespace present_test

// Frames of another format are kept as given and decoded only where a row differs from the frame
// before: rows that change and change back, in whole or in part (a few pixels, the first or the
// last one, one byte of a pixel), the same pixels in another format (every row decoded anew), a
// still frame, a repaint of lost window pixels after it and the saved frame all show the frame as
// decoded, at the window's size and stretched over it.
TEST_F(PresentTest, FramesOfAnotherFormatShowEveryRowThatChangedAndChangedBack) {
  using present_test::SixteenBitFrames;
  auto* sdl = static_cast<SDL_Window*>(platform::PresentationWindow(window));
  ASSERT_NE(sdl, nullptr);
  testsupport::TempDir dir;
  for (const SixteenBitFrames frames : {SixteenBitFrames{64, 32, 67}, SixteenBitFrames{40, 20, 41}}) {
    SCOPED_TRACE(frames.width);
    const std::string file = dir.file("frame" + std::to_string(frames.width) + ".png");
    platform::ResetPresentedFrames();
    ::setenv("QUARN_SAVE_FRAME", ("7:" + file).c_str(), 1);
    const uint32_t step = 0x010305, otherStep = 0x030107;
    const auto first = frames.Frame(1, 0, frames.height), second = frames.Frame(2, 3, 6);
    // Part of a row: a few pixels inside, the first and the last pixel, one byte of a pixel.
    auto third = frames.Frame(3, 3, 6, 5, 9), fourth = frames.Frame(4, 0, 1, 0, 1);
    auto& lastPixel = fourth[size_t(frames.height - 1) * frames.pitch + frames.width - 1];
    lastPixel = uint16_t(lastPixel + 1);
    third[size_t(10) * frames.pitch + 20] ^= 0x0100;
    const struct {
      const std::vector<uint16_t>& px;
      const uint32_t* step;
    } shows[] = {{first, &step},  {second, &step},     {third, &step},     {fourth, &step},
                 {first, &step},  {first, &otherStep}, {first, &otherStep}};  // a still frame last
    for (const auto& show : shows) {
      ASSERT_TRUE(frames.Present(window, show.px, show.step));
      EXPECT_EQ(PixelsNotShowing(window, frames.Shown(show.px, *show.step), frames.width, frames.height,
                                 frames.width),
                0)
          << "frame " << platform::PresentedFrames();
    }
    SDL_Surface* shown = SDL_GetWindowSurface(sdl);
    ASSERT_NE(shown, nullptr);
    SDL_FillRect(shown, nullptr, 0);
    ASSERT_TRUE(platform::PresentAgain(window));
    const auto last = frames.Shown(first, otherStep);
    EXPECT_EQ(PixelsNotShowing(window, last, frames.width, frames.height, frames.width), 0);
    EXPECT_EQ(platform::PresentedFrames(), 7);
    std::vector<uint32_t> saved;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(file, &saved, &w, &h));
    EXPECT_EQ(w, frames.width);
    EXPECT_EQ(h, frames.height);
    EXPECT_EQ(saved, last);
  }
}

// A window resized and back between two frames has a new surface that shows nothing yet, though
// of the same size (and it may come at the same address): the next frame shows in full, not only
// its rows that differ. So does a frame in a window resized for good.
TEST_F(PresentTest, AResizedWindowShowsTheNextFrameInFull) {
  using present_test::SixteenBitFrames;
  auto* sdl = static_cast<SDL_Window*>(platform::PresentationWindow(window));
  ASSERT_NE(sdl, nullptr);
  const SixteenBitFrames frames{64, 32, 64};
  const uint32_t step = 0x010305;
  const auto first = frames.Frame(1, 0, 32), second = frames.Frame(2, 7, 8), third = frames.Frame(3, 9, 10);
  ASSERT_TRUE(frames.Present(window, first, &step));
  SDL_SetWindowSize(sdl, 48, 24);
  ASSERT_NE(SDL_GetWindowSurface(sdl), nullptr);
  SDL_SetWindowSize(sdl, 64, 32);
  ASSERT_TRUE(frames.Present(window, second, &step));
  EXPECT_EQ(PixelsNotShowing(window, frames.Shown(second, step), 64, 32, 64), 0);
  SDL_SetWindowSize(sdl, 100, 50);
  ASSERT_TRUE(frames.Present(window, third, &step));
  EXPECT_EQ(PixelsNotShowing(window, frames.Shown(third, step), 64, 32, 64), 0);
  // Copied 0x00RRGGBB frames after handed-over ones, of the same size: the kept frame is each
  // one's own.
  std::vector<uint32_t> handed = frames.Shown(first, step), copied = frames.Shown(second, step);
  ASSERT_TRUE(platform::PresentFrame(window, handed, 64, 32));
  ASSERT_TRUE(platform::PresentPixels(window, copied.data(), 64, 32, 64 * 4));
  EXPECT_EQ(PixelsNotShowing(window, copied, 64, 32, 64), 0);
  handed = frames.Shown(first, step);
  ASSERT_TRUE(platform::PresentFrame(window, handed, 64, 32));
  EXPECT_EQ(PixelsNotShowing(window, frames.Shown(first, step), 64, 32, 64), 0);
}
