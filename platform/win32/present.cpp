#include "platform/win32/present.h"

#include "platform/sdl/sdl_binding.h"
#include <png.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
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
  // The frame's rows as presented, in its own format, rowBytes() each without gaps; held in words
  // so that a frame of 0x00RRGGBB pixels can be handed over (PresentFrame).
  std::vector<uint32_t> words;
  int width = 0, height = 0;
  FrameFormat format;
  // The window surface that shows the frame in full, as it was when it was put there: the next
  // frame writes only the rows that differ while the window keeps that surface. The surface is
  // marked as this frame's (its userdata): one made anew for a window resized and back may come
  // at the same address, of the same size, and shows nothing yet.
  const SDL_Surface* surface = nullptr;
  int surfaceWidth = 0, surfaceHeight = 0;

  size_t rowBytes() const { return size_t(width) * size_t(format.bytesPerPixel); }
  const uint8_t* rows() const { return reinterpret_cast<const uint8_t*>(words.data()); }
  uint8_t* rows() { return reinterpret_cast<uint8_t*>(words.data()); }
  // Whether the words hold a frame of this size and format (the rows of the frame before).
  bool Holds(int w, int h, const FrameFormat& f) const {
    return width == w && height == h && format == f && words.size() * 4 >= rowBytes() * size_t(h);
  }
};
std::map<HWND, ShownFrame> shownFrames;

// The window's kept frame, after dropping those of windows that are gone.
ShownFrame& KeptFrame(HWND window) {
  for (auto it = shownFrames.begin(); it != shownFrames.end();)
    it = IsWindow(it->first) ? std::next(it) : shownFrames.erase(it);
  return shownFrames[window];
}

void DecodeRow(const FrameFormat& format, const uint8_t* row, uint32_t* out, int count) {
  if (format.decode)
    format.decode(format.context, row, out, count);
  else
    std::memcpy(out, row, size_t(count) * 4);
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

// The pixels of a row from first up to end; empty when first == end.
struct Span {
  int first = 0, end = 0;
};

// The pixels that differ between two rows of bytesPerPixel-byte pixels (rowBytes each) that are
// known to differ: from the first differing pixel to the last.
Span DifferingPixels(const uint8_t* a, const uint8_t* b, size_t rowBytes, int bytesPerPixel) {
  size_t low = 0, high = rowBytes;
#if defined(__x86_64__)
  // Sixteen bytes a step from either end.
  auto same = [](const uint8_t* p, const uint8_t* q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xFFFF;
  };
  while (low + 16 <= high && same(a + low, b + low)) low += 16;
  while (low + 16 <= high && same(a + high - 16, b + high - 16)) high -= 16;
#endif
  while (low < high && a[low] == b[low]) ++low;
  while (high > low && a[high - 1] == b[high - 1]) --high;
  const size_t bpp = size_t(bytesPerPixel);
  return {int(low / bpp), int((high + bpp - 1) / bpp)};
}

// The span out to whole groups of eight pixels within width: the decoding and the stretch take
// eight at a time, and the few pixels more cost less than taking the ends one by one.
Span Widened(Span span, int width) { return {span.first & ~7, std::min(width, (span.end + 7) & ~7)}; }

// Where a window row's pixels come from: the frame column under each one's centre, and for
// groups of eight whose columns lie within eight frame pixels from the group's first (a frame
// shown larger), that first column and each pixel's distance from it.
struct StretchColumns {
  std::vector<int> columns;
  // Per frame column and one past the last, the first window column showing it (as firstRow).
  std::vector<int> firstColumn;
  std::vector<int> groupFirst;               // per whole group of eight; -1: taken one by one
  std::vector<std::array<int, 8>> groupStep;  // each pixel's column less the group's first
  int frameWidth = -1, windowWidth = -1;

  void Make(int width, int tw) {
    if (width == frameWidth && tw == windowWidth) return;
    frameWidth = width, windowWidth = tw;
    columns.resize(size_t(tw));
    for (int x = 0; x < tw; ++x) columns[size_t(x)] = int((int64_t(2 * x + 1) * width) / (2 * int64_t(tw)));
    firstColumn.assign(size_t(width) + 1, tw);
    for (int x = tw - 1; x >= 0; --x) firstColumn[size_t(columns[size_t(x)])] = x;
    for (int c = width - 1; c >= 0; --c) firstColumn[size_t(c)] = std::min(firstColumn[size_t(c)], firstColumn[size_t(c) + 1]);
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
  // The window columns that show the frame columns of span, out to whole groups of eight.
  Span Window(Span span) const {
    return Widened({firstColumn[size_t(span.first)], firstColumn[size_t(span.end)]}, windowWidth);
  }
  // The frame columns that the window columns of span show.
  Span Frame(Span span) const { return {columns[size_t(span.first)], columns[size_t(span.end - 1)] + 1}; }
};

// Window pixels from..to of a row from their frame row, pixel by pixel: two a step (the loop's own
// counting is a third of its work otherwise).
void StretchRow(const uint32_t* source, const int* columns, int from, int to, uint32_t* row) {
  int x = from;
  for (; x + 1 < to; x += 2) row[x] = source[columns[x]], row[x + 1] = source[columns[x + 1]];
  if (x < to) row[x] = source[columns[x]];
}

#if defined(__x86_64__)
// StretchRow with the whole groups of eight that have a first column as one load of eight frame
// pixels and a permutation each.
__attribute__((target("avx2"))) void StretchRowEight(const uint32_t* source, const StretchColumns& c, int from,
                                                     int to, uint32_t* row) {
  const int firstGroup = (from + 7) / 8, endGroup = to / 8;
  if (firstGroup >= endGroup) {
    StretchRow(source, c.columns.data(), from, to, row);
    return;
  }
  StretchRow(source, c.columns.data(), from, 8 * firstGroup, row);
  for (int g = firstGroup; g < endGroup; ++g) {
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
  // The upper halves cleared for the SSE code that runs next (the rows' decoding): the compiler
  // leaves them set across the calls here, and SSE code after them runs several times slower.
  _mm256_zeroupper();
  StretchRow(source, c.columns.data(), 8 * endGroup, to, row);
}
#endif

// A frame stretched over a window surface of 0x00RRGGBB pixels and another size, each window pixel
// showing the frame pixel under its centre: the columns are found once for a pair of widths and
// the window rows of each frame row once for a pair of heights. A frame row is stretched into the
// first of its window rows and copied into the others (a frame shown larger); a frame shown
// smaller leaves some frame rows without any.
struct StretchRows {
  StretchColumns columns;
  // Per frame row and one past the last, the first window row showing it: frame row r shows in
  // the window rows from firstRow[r] up to firstRow[r + 1].
  std::vector<int> firstRow;
  int frameHeight = -1, windowHeight = -1;

  void Make(int width, int height, int tw, int th) {
    columns.Make(width, tw);
    if (height == frameHeight && th == windowHeight) return;
    frameHeight = height, windowHeight = th;
    firstRow.assign(size_t(height) + 1, th);
    for (int y = th - 1; y >= 0; --y) firstRow[size_t((int64_t(2 * y + 1) * height) / (2 * int64_t(th)))] = y;
    for (int r = height - 1; r >= 0; --r) firstRow[size_t(r)] = std::min(firstRow[size_t(r)], firstRow[size_t(r) + 1]);
  }
  bool Shown(int r) const { return firstRow[size_t(r)] < firstRow[size_t(r) + 1]; }

  // Writes the window columns to of the window rows of frame row r, from source, which holds the
  // row as 0x00RRGGBB (at least the frame columns columns.Frame(to)), and notes them in written.
  void Write(const uint32_t* source, int r, Span to, SDL_Surface* target, std::vector<Span>* written) const {
#if defined(__x86_64__)
    static const bool eightAtATime = __builtin_cpu_supports("avx2");
#else
    constexpr bool eightAtATime = false;
#endif
    auto* out = static_cast<uint8_t*>(target->pixels);
    const int first = firstRow[size_t(r)], end = firstRow[size_t(r) + 1];
    auto* row = reinterpret_cast<uint32_t*>(out + size_t(first) * size_t(target->pitch));
#if defined(__x86_64__)
    if (eightAtATime)
      StretchRowEight(source, columns, to.first, to.end, row);
    else
#endif
      StretchRow(source, columns.columns.data(), to.first, to.end, row);
    for (int y = first; y < end; ++y) {
      if (y > first)
        std::memcpy(out + size_t(y) * size_t(target->pitch) + size_t(to.first) * 4, row + to.first,
                    size_t(to.end - to.first) * 4);
      (*written)[size_t(y)] = to;
    }
  }
};

// The window pixels noted in written (per window row), as rectangles over runs of rows next to one
// another, each as wide as the run's pixels reach.
std::vector<SDL_Rect> WrittenRects(const std::vector<Span>& written) {
  std::vector<SDL_Rect> rects;
  for (int y = 0; y < int(written.size());) {
    if (written[size_t(y)].first >= written[size_t(y)].end) {
      ++y;
      continue;
    }
    const int top = y;
    Span across = written[size_t(y)];
    for (; y < int(written.size()) && written[size_t(y)].first < written[size_t(y)].end; ++y)
      across = {std::min(across.first, written[size_t(y)].first), std::max(across.end, written[size_t(y)].end)};
    rects.push_back(SDL_Rect{across.first, top, across.end - across.first, y - top});
  }
  return rects;
}

// What becomes of the rows a frame is shown from.
enum class Keeping {
  kCopy,        // the window keeps a copy of the pixels that differ
  kHandedOver,  // the caller hands the rows' memory to the window afterwards (PresentFrame)
  kKept,        // they are the window's kept frame itself (PresentAgain)
};

// Shows the frame in the window and keeps it. Where the window still has the surface that shows
// the frame kept for it in full (one of the same size and format), only the pixels from the first
// to the last that differ in each row from that one are decoded, written and handed to the window
// system: a still picture costs a comparison of the frame's own rows. From anywhere else (a
// repaint, a new or resized window, a frame of another size or format) every pixel is written. A
// frame of the window's size decodes straight into the window surface, one of another size row
// by row into the stretch.
void ShowAndKeep(HWND window, const uint8_t* rows, int width, int height, int pitchBytes, const FrameFormat& format,
                 Keeping keeping) {
  ShownFrame& shown = KeptFrame(window);
  auto* sdl = static_cast<SDL_Window*>(PresentationWindow(window));
  SDL_Surface* target = sdl ? SDL_GetWindowSurface(sdl) : nullptr;
  const bool comparable = keeping != Keeping::kKept && shown.Holds(width, height, format);
  const bool rowsOnly = comparable && target && shown.surface == target && target->userdata == &shown &&
                        shown.surfaceWidth == target->w && shown.surfaceHeight == target->h;
  shown.surface = nullptr;  // until the window shows this frame in full
  const int bpp = format.bytesPerPixel;
  const size_t rowBytes = size_t(width) * size_t(bpp);
  if (keeping == Keeping::kCopy && !comparable) shown.words.resize((rowBytes * size_t(height) + 3) / 4);
  if (keeping != Keeping::kKept) shown.width = width, shown.height = height, shown.format = format;

  const bool sameSize = target && target->w == width && target->h == height;
  // Window surfaces of 0x00RRGGBB pixels are written here, as the rows come: at the frame's size
  // each row decoded straight into the window, at another size stretched from one decoded row.
  const bool ours = target && target->format->format == SDL_PIXELFORMAT_RGB888 &&
                    !(SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0);
  static StretchRows stretch;
  static std::vector<uint32_t> decoded;
  if (ours && !sameSize) {
    stretch.Make(width, height, target->w, target->h);
    decoded.resize(size_t(width));
  }
  std::vector<uint8_t> changed(size_t(height), 0);
  std::vector<Span> written(target ? size_t(target->h) : 0);
  // The kept rows, compared with or written to (a frame handed over of another size has none).
  uint8_t* keptRows = comparable || keeping == Keeping::kCopy ? shown.rows() : nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows + size_t(y) * size_t(pitchBytes);
    uint8_t* kept = keptRows ? keptRows + size_t(y) * rowBytes : nullptr;
    Span span{0, width};
    if (rowsOnly) {
      if (std::memcmp(row, kept, rowBytes) == 0) continue;
      span = Widened(DifferingPixels(row, kept, rowBytes, bpp), width);
    }
    changed[size_t(y)] = 1;
    const size_t from = size_t(span.first) * size_t(bpp), count = size_t(span.end - span.first);
    if (keeping == Keeping::kCopy) std::memcpy(kept + from, row + from, count * size_t(bpp));
    if (!ours) continue;
    if (sameSize) {
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch));
      DecodeRow(format, row + from, out + span.first, int(count));
      written[size_t(y)] = span;
    } else if (stretch.Shown(y)) {
      const Span to = stretch.columns.Window(span);
      if (to.first >= to.end) continue;  // a frame shown smaller: no window column shows these
      const Span needed = stretch.columns.Frame(to);
      DecodeRow(format, row + size_t(needed.first) * size_t(bpp), decoded.data() + needed.first,
                needed.end - needed.first);
      stretch.Write(decoded.data(), y, to, target, &written);
    }
  }
  if (ours && SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!target) return;

  if (!ours) {
    // Another kind of window surface: the whole frame as 0x00RRGGBB through SDL's blits.
    std::vector<uint32_t> frame(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      DecodeRow(format, rows + size_t(y) * size_t(pitchBytes), &frame[size_t(y) * size_t(width)], width);
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGB888);
    if (!whole) return;
    for (int y = 0; y < target->h; ++y)
      if (!sameSize || changed[size_t(y)]) written[size_t(y)] = {0, target->w};
    if (sameSize) {
      for (SDL_Rect r : WrittenRects(written)) {
        SDL_Rect to = r;
        SDL_BlitSurface(whole, &r, target, &to);
      }
    } else {
      SDL_BlitScaled(whole, nullptr, target, nullptr);
    }
    SDL_FreeSurface(whole);
  }
  const std::vector<SDL_Rect> rects = WrittenRects(written);
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(sdl, rects.data(), int(rects.size()));
  shown.surface = target, shown.surfaceWidth = target->w, shown.surfaceHeight = target->h;
  target->userdata = &shown;
}

// Counts a presented frame and saves the window's kept frame when it is the one asked for.
void CountPresented(const ShownFrame& shown) {
  ++presentedFrames;
  std::string file;
  if (!SaveFrameWanted(presentedFrames, &file)) return;
  std::vector<uint32_t> pixels(size_t(shown.width) * size_t(shown.height));
  for (int y = 0; y < shown.height; ++y)
    DecodeRow(shown.format, shown.rows() + size_t(y) * shown.rowBytes(), &pixels[size_t(y) * size_t(shown.width)],
              shown.width);
  if (!WritePng(file, pixels.data(), shown.width, shown.height, shown.width * 4))
    std::fprintf(stderr, "Could not save frame %d to %s\n", presentedFrames, file.c_str());
}

}  // namespace

bool PresentPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes) {
  if (!pixels || pitchBytes < width * 4) return false;
  return PresentRows(window, reinterpret_cast<const uint8_t*>(pixels), width, height, pitchBytes, FrameFormat{});
}

bool PresentRows(HWND window, const uint8_t* rows, int width, int height, int pitchBytes, const FrameFormat& format) {
  // Without a decoding the rows are taken as 0x00RRGGBB pixels: four bytes each.
  if (!IsWindow(window) || !rows || width <= 0 || height <= 0 || format.bytesPerPixel <= 0 ||
      (!format.decode && format.bytesPerPixel != 4) || int64_t(pitchBytes) < int64_t(width) * format.bytesPerPixel)
    return false;
  ShowAndKeep(window, rows, width, height, pitchBytes, format, Keeping::kCopy);
  CountPresented(KeptFrame(window));
  return true;
}

bool PresentFrame(HWND window, std::vector<uint32_t>& pixels, int width, int height) {
  if (!IsWindow(window) || width <= 0 || height <= 0 || pixels.size() / size_t(width) < size_t(height))
    return false;
  ShowAndKeep(window, reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, FrameFormat{},
              Keeping::kHandedOver);
  ShownFrame& kept = KeptFrame(window);
  kept.words.swap(pixels);
  CountPresented(kept);
  return true;
}

bool PresentAgain(HWND window) {
  auto it = shownFrames.find(window);
  if (it == shownFrames.end() || !IsWindow(window)) return false;
  const ShownFrame& kept = it->second;
  if (kept.width <= 0 || kept.height <= 0) return false;
  ShowAndKeep(window, kept.rows(), kept.width, kept.height, int(kept.rowBytes()), kept.format, Keeping::kKept);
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
  // A frame is saved while the program runs: the fastest compression, each row filtered one way
  // (not the best of five tried on every row), takes a sixth of the default's time for a file a
  // fifth larger.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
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
