#include "platform/win32/present.h"

#include "platform/sdl/sdl_binding.h"
#include <png.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "platform/win32/window.h"

namespace platform {
namespace {

int presentedFrames = 0;

// The last frame shown in each window, shown again when the window system lost it (the window
// was uncovered, mapped late or resized): a still screen presents nothing new by itself.
struct ShownFrame {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // The window surface that shows pixels in full, as it was when they were put there: the next
  // frame writes only the rows that differ while the window keeps that surface.
  const SDL_Surface* surface = nullptr;
  int surfaceWidth = 0, surfaceHeight = 0;
};
std::map<HWND, ShownFrame> shownFrames;

// The window's kept frame, after dropping those of windows that are gone.
ShownFrame& KeptFrame(HWND window) {
  for (auto it = shownFrames.begin(); it != shownFrames.end();)
    it = IsWindow(it->first) ? std::next(it) : shownFrames.erase(it);
  return shownFrames[window];
}

void KeepShown(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes) {
  ShownFrame& kept = KeptFrame(window);
  kept.width = width;
  kept.height = height;
  kept.pixels.resize(size_t(width) * size_t(height));
  const auto* rows = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(&kept.pixels[size_t(y) * size_t(width)], rows + size_t(y) * size_t(pitchBytes), size_t(width) * 4);
}

// QUARN_SAVE_FRAME=n:file; n < 1 or a missing file name means no frame is saved.
bool SaveFrameWanted(int frame, std::string* file) {
  const char* text = std::getenv("QUARN_SAVE_FRAME");
  if (!text) return false;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != ':' || end[1] == '\0' || n < 1 || n != frame) return false;
  *file = end + 1;
  return true;
}

// Where a window row's pixels come from: the frame column under each one's centre, and for
// groups of eight whose columns lie within eight frame pixels from the group's first (a frame
// shown larger), that first column and each pixel's distance from it.
struct StretchColumns {
  std::vector<int> columns;
  std::vector<int> groupFirst;               // per whole group of eight; -1: taken one by one
  std::vector<std::array<int, 8>> groupStep;  // each pixel's column less the group's first
  int frameWidth = -1, windowWidth = -1;

  void Make(int width, int tw) {
    if (width == frameWidth && tw == windowWidth) return;
    frameWidth = width, windowWidth = tw;
    columns.resize(size_t(tw));
    for (int x = 0; x < tw; ++x) columns[size_t(x)] = int((int64_t(2 * x + 1) * width) / (2 * int64_t(tw)));
    groupFirst.assign(size_t(tw / 8), -1);
    groupStep.assign(size_t(tw / 8), {});
    for (int g = 0; g < tw / 8; ++g) {
      const int first = columns[size_t(8 * g)];
      // the eight frame pixels read from the first must lie in the frame's row
      if (columns[size_t(8 * g + 7)] - first >= 8 || first + 8 > width) continue;
      groupFirst[size_t(g)] = first;
      for (int k = 0; k < 8; ++k) groupStep[size_t(g)][size_t(k)] = columns[size_t(8 * g + k)] - first;
    }
  }
};

// One window row from its frame row, pixel by pixel: two a step (the loop's own counting is a
// third of its work otherwise).
void StretchRow(const uint32_t* source, const int* columns, int from, int to, uint32_t* row) {
  int x = from;
  for (; x + 1 < to; x += 2) row[x] = source[columns[x]], row[x + 1] = source[columns[x + 1]];
  if (x < to) row[x] = source[columns[x]];
}

#if defined(__x86_64__)
// StretchRow of the groups of eight that have a first column, as one load of eight frame pixels
// and a permutation each.
__attribute__((target("avx2"))) void StretchRowEight(const uint32_t* source, const StretchColumns& c, uint32_t* row) {
  const int groups = int(c.groupFirst.size());
  for (int g = 0; g < groups; ++g) {
    uint32_t* out = row + 8 * g;
    const int first = c.groupFirst[size_t(g)];
    if (first < 0) {
      StretchRow(source, c.columns.data(), 8 * g, 8 * g + 8, row);
      continue;
    }
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + first));
    const __m256i steps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.groupStep[size_t(g)].data()));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(eight, steps));
  }
  StretchRow(source, c.columns.data(), 8 * groups, c.windowWidth, row);
}
#endif

// The frame stretched over a window surface of 0x00RRGGBB pixels and another size, each pixel
// taking the frame pixel under its centre: the columns are found once, and a row that repeats the
// row above (a frame shown larger) is copied from it. False when the surface cannot be locked.
// changed: per frame row, whether it is to be written (null: every row); the window rows written
// are marked in written.
bool StretchNearest(const uint32_t* pixels, int width, int height, int pitchBytes, SDL_Surface* target,
                    const uint8_t* changed, std::vector<uint8_t>* written) {
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  const int tw = target->w, th = target->h;
  static StretchColumns columns;
  columns.Make(width, tw);
#if defined(__x86_64__)
  static const bool eightAtATime = __builtin_cpu_supports("avx2");
#else
  constexpr bool eightAtATime = false;
#endif
  auto* out = static_cast<uint8_t*>(target->pixels);
  const auto* in = reinterpret_cast<const uint8_t*>(pixels);
  written->assign(size_t(th), 0);
  int lastRow = -1;
  for (int y = 0; y < th; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(target->pitch));
    const int sy = int((int64_t(2 * y + 1) * height) / (2 * int64_t(th)));
    if (changed && !changed[sy]) continue;
    (*written)[size_t(y)] = 1;
    if (sy == lastRow) {
      std::memcpy(row, out + size_t(y - 1) * size_t(target->pitch), size_t(tw) * 4);
      continue;
    }
    const auto* source = reinterpret_cast<const uint32_t*>(in + size_t(sy) * size_t(pitchBytes));
#if defined(__x86_64__)
    if (eightAtATime)
      StretchRowEight(source, columns, row);
    else
#endif
      StretchRow(source, columns.columns.data(), 0, tw, row);
    lastRow = sy;
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return true;
}

// Per frame row, whether it differs from the same row of the frame the window shows now.
std::vector<uint8_t> ChangedRows(const uint32_t* pixels, int width, int height, int pitchBytes,
                                 const ShownFrame& shown) {
  std::vector<uint8_t> changed(static_cast<size_t>(height));
  const auto* rows = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < height; ++y)
    changed[size_t(y)] = std::memcmp(rows + size_t(y) * size_t(pitchBytes), &shown.pixels[size_t(y) * size_t(width)],
                                     size_t(width) * 4) != 0;
  return changed;
}

// The window's rows marked in rows, as rectangles of whole rows next to one another.
std::vector<SDL_Rect> RowRects(const std::vector<uint8_t>& rows, int width) {
  std::vector<SDL_Rect> rects;
  for (int y = 0; y < int(rows.size());) {
    if (!rows[size_t(y)]) {
      ++y;
      continue;
    }
    const int first = y;
    while (y < int(rows.size()) && rows[size_t(y)]) ++y;
    rects.push_back(SDL_Rect{0, first, width, y - first});
  }
  return rects;
}

// Shows the frame in the window. Where the window still has the surface that shows the frame kept
// for it in full (a frame of the same size), only the rows that differ from that one are written
// and handed to the window system: a still picture costs a comparison. From anywhere else (a
// repaint, a new or resized window) every row is written.
void ShowInWindow(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes, bool repaint) {
  auto* sdl = static_cast<SDL_Window*>(PresentationWindow(window));
  if (!sdl) return;
  SDL_Surface* target = SDL_GetWindowSurface(sdl);
  if (!target) return;
  ShownFrame& shown = KeptFrame(window);
  const bool rowsOnly = !repaint && shown.surface == target && shown.surfaceWidth == target->w &&
                        shown.surfaceHeight == target->h && shown.width == width && shown.height == height &&
                        shown.pixels.size() >= size_t(width) * size_t(height);
  shown.surface = nullptr;  // until the window shows this frame in full
  std::vector<uint8_t> changed;
  if (rowsOnly) changed = ChangedRows(pixels, width, height, pitchBytes, shown);
  const uint8_t* changedRows = rowsOnly ? changed.data() : nullptr;
  // A full-screen mode shown in a desktop-sized window: one pass, without SDL's general scaler.
  const bool sameSize = target->w == width && target->h == height;
  std::vector<uint8_t> written;
  const bool stretched = !sameSize && target->format->format == SDL_PIXELFORMAT_RGB888 &&
                         StretchNearest(pixels, width, height, pitchBytes, target, changedRows, &written);
  if (!stretched) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, pitchBytes, SDL_PIXELFORMAT_RGB888);
    if (!frame) return;
    if (sameSize) {
      written = changedRows ? changed : std::vector<uint8_t>(size_t(height), 1);
      for (SDL_Rect r : RowRects(written, width)) {
        SDL_Rect to = r;
        SDL_BlitSurface(frame, &r, target, &to);
      }
    } else {
      SDL_BlitScaled(frame, nullptr, target, nullptr);
      written.assign(size_t(target->h), 1);
    }
    SDL_FreeSurface(frame);
  }
  const std::vector<SDL_Rect> rects = RowRects(written, target->w);
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(sdl, rects.data(), int(rects.size()));
  shown.surface = target, shown.surfaceWidth = target->w, shown.surfaceHeight = target->h;
}

// Counts a presented frame and saves it when it is the one asked for.
void CountPresented(const uint32_t* pixels, int width, int height, int pitchBytes) {
  ++presentedFrames;
  std::string file;
  if (SaveFrameWanted(presentedFrames, &file) && !WritePng(file, pixels, width, height, pitchBytes))
    std::fprintf(stderr, "Could not save frame %d to %s\n", presentedFrames, file.c_str());
}

}  // namespace

bool PresentPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes) {
  if (!IsWindow(window) || !pixels || width <= 0 || height <= 0 || pitchBytes < width * 4)
    return false;
  ShowInWindow(window, pixels, width, height, pitchBytes, false);
  KeepShown(window, pixels, width, height, pitchBytes);
  CountPresented(pixels, width, height, pitchBytes);
  return true;
}

bool PresentFrame(HWND window, std::vector<uint32_t>& pixels, int width, int height) {
  if (!IsWindow(window) || width <= 0 || height <= 0 || pixels.size() / size_t(width) < size_t(height))
    return false;
  ShowInWindow(window, pixels.data(), width, height, width * 4, false);
  ShownFrame& kept = KeptFrame(window);
  kept.pixels.swap(pixels);
  kept.width = width;
  kept.height = height;
  CountPresented(kept.pixels.data(), width, height, width * 4);
  return true;
}

bool PresentAgain(HWND window) {
  auto it = shownFrames.find(window);
  if (it == shownFrames.end() || !IsWindow(window)) return false;
  const ShownFrame& kept = it->second;
  ShowInWindow(window, kept.pixels.data(), kept.width, kept.height, kept.width * 4, true);
  return true;
}

int PresentedFrames() { return presentedFrames; }
void ResetPresentedFrames() { presentedFrames = 0; }

namespace {

// libpng reports errors by longjmp: nothing here changes a local after setjmp.
bool WriteRows(png_structp png, png_infop info, FILE* out, const uint32_t* pixels, int width,
               int height, int pitchBytes, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitchBytes);
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = static_cast<uint8_t>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              int pitchBytes) {
  if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 4) return false;
  std::string temp = path + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  bool ok = png && info && WriteRows(png, info, out, pixels, width, height, pitchBytes, row.data());
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(out) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  std::vector<uint32_t> data(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (auto& p : data) p &= 0x00FFFFFFu;
  *pixels = std::move(data);
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

}  // namespace platform
