/*
 * Plays a movie file frame by frame for a caller that polls, and copies 8-bit buffers to a device
 * context. After opening, SmackToBuffer sets the destination; then, for each frame, SmackWait
 * tells when it is due, SmackDoFrame decodes it, SmackToBufferRect reports its changed rectangles
 * and SmackNextFrame sets the next due time and loads the next palette. The sound track starts
 * with frame 0 and is not otherwise tied to the picture. The SmackBuf calls keep no link to a
 * movie: the caller joins the two by passing the buffer's memory as the destination.
 */
#include "platform/video/smack.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sound/ail.h"
#include "platform/sound/wav_reader.h"
#include "platform/win32/clock.h"
#include "platform/win32/path.h"
#include "platform/win32/window.h"
#include "platform/video/movie_file.h"

namespace platform::video {

// Playback state of one open movie. file holds pointers into image, so image must not be resized
// or replaced once it is parsed.
struct MoviePlayback {
  std::vector<uint8_t> image;  // the whole file
  MovieFile file;
  bool playSound = false;
  bool startedOutput = false;  // the movie started the sound output, so it stops it
  AilHandle sound = 0;
  uint64_t dueUs = 0;  // due time of the current frame on the clock, in microseconds
  // Address of the frame's pixel (0, 0), with left and top already added; while null, frames are
  // not written anywhere.
  uint8_t* dest = nullptr;
  size_t pitch = 0;
  uint8_t remap[256];
  bool remapSet = false;
  // Next rectangle for SmackToBufferRect; loading or decoding a frame rewinds it.
  size_t nextRect = 0;
  // False from the load of a frame until SmackDoFrame, and no rectangles are reported meanwhile.
  bool decoded = false;
  uint32_t bufferLeft = 0, bufferTop = 0;
};

const MovieFile* MovieOf(const Smack* movie) { return movie && movie->playback ? &movie->playback->file : nullptr; }

bool SoundTrackPlaying(const Smack* movie) {
  return movie && movie->playback && movie->playback->sound &&
         AIL_quick_status(movie->playback->sound) == kAilPlaying;
}

namespace {

bool failBufferOpens = false;

// Scaled to the unit of frameMicros, so due times and frame lengths add directly.
uint64_t NowUs() { return platform::GetClock().NowMs() * 1000; }

// The frame's palette into the movie record, or none.
void LoadFrameHeader(Smack* movie) {
  const MovieFile& file = movie->playback->file;
  const MovieFrame& frame = file.frame(movie->frameNum);
  movie->newPalette = frame.hasPalette ? 1 : 0;
  // A frame without a palette leaves the earlier colours in the record, where
  // SmackColorRemapWithTrans still finds them.
  if (frame.hasPalette) std::memcpy(movie->palette, file.palette(movie->frameNum), 768);
  movie->playback->decoded = false;
  movie->playback->nextRect = 0;
}

bool ReadWhole(const char* name, std::vector<uint8_t>* out) {
  FILE* f = platform::HostFopen(name, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  // A failed seek or a negative size skips the read but still reaches fclose.
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(size_t(size));
    ok = size == 0 || std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

// Position of the lowest set bit, or 0 for an empty mask: 0x07E0 gives 5.
int MaskShift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int MaskBits(uint32_t mask) {
  int n = 0;
  // Each turn clears the lowest set bit, so 0x07E0 takes six turns.
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// Fits an 8-bit level to the mask's width and moves it into place. For mask 0x07E0 and value 255:
// six bits, 255 >> 2 = 63, and 63 << 5 = 0x07E0. The width is a count of set bits, so those bits
// must be adjacent.
uint32_t Pack(uint32_t mask, uint8_t value) {
  if (!mask) return 0;
  const int bits = MaskBits(mask);
  const uint32_t v = bits >= 8 ? uint32_t(value) << (bits - 8) : uint32_t(value) >> (8 - bits);
  return (v << MaskShift(mask)) & mask;
}

}  // namespace

void FailBufferOpens(bool fail) { failBufferOpens = fail; }

}  // namespace platform::video

using platform::video::MoviePlayback;

Smack::Smack() = default;
Smack::~Smack() = default;

// Returns null when there is no name, the file cannot be read or Parse rejects it. Otherwise the
// caller owns the record until SmackClose, and frame 0's palette is in it before anything is
// decoded.
Smack* SmackOpen(const char* name, uint32_t flags, int32_t /*extraBuffer*/) {
  if (!name) return nullptr;
  auto playback = std::make_unique<MoviePlayback>();
  if (!platform::video::ReadWhole(name, &playback->image)) return nullptr;
  if (!playback->file.Parse(playback->image.data(), playback->image.size())) return nullptr;
  auto* movie = new Smack;
  movie->width = uint32_t(playback->file.width());
  movie->height = uint32_t(playback->file.height());
  movie->frames = playback->file.frameCount();
  playback->playSound = (flags & SMACKTRACKS) != 0 && playback->file.sound() != nullptr;
  // The first frame is due at once.
  playback->dueUs = platform::video::NowUs();
  // Moves only the pointer; image and file stay where they are, so the parsed addresses remain
  // good.
  movie->playback = std::move(playback);
  platform::video::LoadFrameHeader(movie);
  return movie;
}

void SmackClose(Smack* movie) {
  if (!movie) return;
  MoviePlayback& p = *movie->playback;
  // The handle is released before delete frees the image holding the track it was loaded from.
  if (p.sound) {
    AIL_quick_halt(p.sound);
    AIL_quick_unload(p.sound);
  }
  // Only an output that still runs is stopped: a movie closed while the program ends may
  // outlive the sound system's own state.
  void* digital = nullptr;
  AIL_quick_handles(&digital);
  if (p.startedOutput && digital) AIL_quick_shutdown();
  delete movie;
}

uint32_t SmackWait(Smack* movie) {
  if (!movie) return 1;
  // Only compares the clock, without sleeping: 0 means the frame is due, 1 that it is early.
  return platform::video::NowUs() >= movie->playback->dueUs ? 0 : 1;
}

void SmackDoFrame(Smack* movie) {
  if (!movie) return;
  MoviePlayback& p = *movie->playback;
  // Without a destination nothing is written, yet the frame still counts as decoded and the sound
  // still starts.
  if (p.dest) p.file.DecodeFrame(movie->frameNum, p.dest, p.pitch, p.remapSet ? p.remap : nullptr);
  p.decoded = true;
  p.nextRect = 0;
  // Frame 0 comes round again after the last frame, so the track is rewound and played once with
  // each pass. The handle from the first pass is reused.
  if (movie->frameNum == 0 && p.playSound) {
    if (!p.sound) {
      void* digital = nullptr;
      AIL_quick_handles(&digital);
      platform::sound::WavData wav;
      // An output that is already running keeps its format, and startedOutput stays false, so
      // SmackClose will not shut down what the movie did not start.
      if (!digital && platform::sound::ReadWav(p.file.sound(), p.file.soundSize(), &wav)) {
        // The output at the track's own format; without a device the movie plays silent.
        p.startedOutput = AIL_quick_startup(1, 0, uint32_t(wav.rate), wav.bits, wav.channels) == 1;
      }
      p.sound = AIL_quick_load_mem(p.file.sound(), p.file.soundSize());
    }
    if (p.sound) {
      AIL_quick_set_ms_position(p.sound, 0);
      AIL_quick_play(p.sound, 1);
    }
  }
}

void SmackNextFrame(Smack* movie) {
  if (!movie) return;
  MoviePlayback& p = *movie->playback;
  movie->frameNum = movie->frameNum + 1 < movie->frames ? movie->frameNum + 1 : 0;
  const uint64_t now = platform::video::NowUs();
  // Counted from the old due time, not from now, so small delays do not add up: with 40000 us
  // frames, one due at 100000 and advanced at 115000 makes the next due at 140000.
  p.dueUs += p.file.frameMicros();
  // Fallen behind (the movie waited): the beat starts again from the frame just shown.
  if (p.dueUs <= now) p.dueUs = now + p.file.frameMicros();
  platform::video::LoadFrameHeader(movie);
}

void SmackToBuffer(Smack* movie, uint32_t left, uint32_t top, uint32_t pitch, uint32_t destHeight, void* memory,
                   uint32_t /*reversed*/) {
  if (!movie) return;
  MoviePlayback& p = *movie->playback;
  // Cleared first, so a refused placement also drops the earlier destination.
  p.dest = nullptr;
  // The sums are 64-bit so that a huge left or top cannot wrap to a small value. left + width is
  // held against pitch because a pixel is one byte.
  if (!memory || uint64_t{left} + movie->width > pitch || uint64_t{top} + movie->height > destHeight) return;
  p.pitch = pitch;
  p.bufferLeft = left;
  p.bufferTop = top;
  p.dest = static_cast<uint8_t*>(memory) + size_t(top) * pitch + left;
}

// Hands out one rectangle per call in the lastRect fields, in buffer coordinates, and returns 1. A
// 0 ends the list and leaves those fields as they were.
uint32_t SmackToBufferRect(Smack* movie, uint32_t /*surfaceType*/) {
  if (!movie) return 0;
  MoviePlayback& p = *movie->playback;
  if (!p.decoded) return 0;
  const auto& rects = p.file.frame(movie->frameNum).rects;
  if (p.nextRect >= rects.size()) return 0;
  const platform::video::MovieRect& r = rects[p.nextRect++];
  movie->lastRectX = uint32_t(r.x) + p.bufferLeft;
  movie->lastRectY = uint32_t(r.y) + p.bufferTop;
  movie->lastRectW = uint32_t(r.w);
  movie->lastRectH = uint32_t(r.h);
  return 1;
}

// Builds a table from each movie colour to the nearest entry of the given palette, by squared RGB
// distance. It reads the movie palette held at the time of the call, so a frame that brings new
// colours needs another call.
void SmackColorRemapWithTrans(Smack* movie, const void* palette, uint32_t colors, uint32_t /*paletteType*/,
                              uint32_t transIndex) {
  if (!movie || !palette || colors == 0) return;
  MoviePlayback& p = *movie->playback;
  const auto* to = static_cast<const uint8_t*>(palette);
  if (colors > 256) colors = 256;
  for (int c = 0; c < 256; ++c) {
    const uint8_t* from = movie->palette + c * 3;
    int best = 0;
    // Negative means nothing compared yet, so the first candidate is taken at any distance.
    long bestDistance = -1;
    for (uint32_t i = 0; i < colors; ++i) {
      // Keeps the transparent index out of the matches; best falls back to 0 if no other entry
      // exists.
      if (i == transIndex) continue;
      const long dr = long(from[0]) - to[i * 3], dg = long(from[1]) - to[i * 3 + 1], db = long(from[2]) - to[i * 3 + 2];
      const long d = dr * dr + dg * dg + db * db;
      // On a tie the lower index stays. For colour (10, 10, 10), an entry (12, 10, 10) at distance
      // 4 beats (10, 13, 10) at 9.
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = int(i);
        if (d == 0) break;
      }
    }
    p.remap[c] = uint8_t(best);
  }
  p.remapSet = true;
}

// Returns a zero-filled buffer of one byte per pixel with no row padding, to be released with
// SmackBufferClose. A side outside 1 to kMaxMovieSide gives null.
SmackBuf* SmackBufferOpen(HWND window, uint32_t /*blitType*/, uint32_t width, uint32_t height, uint32_t /*zoomW*/,
                          uint32_t /*zoomH*/) {
  if (platform::video::failBufferOpens || width < 1 || height < 1 || width > uint32_t(platform::video::kMaxMovieSide) ||
      height > uint32_t(platform::video::kMaxMovieSide))
    return nullptr;
  auto* buffer = new SmackBuf;
  buffer->window = window;
  buffer->width = width;
  buffer->height = height;
  buffer->pitch = width;
  buffer->memory = new uint8_t[size_t(width) * height]();
  return buffer;
}

void SmackBufferClose(SmackBuf* buffer) {
  if (!buffer) return;
  delete[] buffer->memory;
  delete buffer;
}

int SmackBufferFocused(SmackBuf* buffer) {
  if (!buffer || !buffer->window) return 0;
  return GetFocus() == buffer->window || GetActiveWindow() == buffer->window;
}

void SmackBufferNewPalette(SmackBuf* buffer, const void* palette, uint32_t paletteType) {
  if (!buffer || !palette) return;
  // Copies 256 colours of three bytes whatever paletteType says, so palette must hold 768 bytes.
  std::memcpy(buffer->palette, palette, 768);
  buffer->paletteType = paletteType;
}

void SmackBufferStartMultipleBlits(SmackBuf* buffer) {
  if (buffer) ++buffer->blitting;
}

void SmackBufferEndMultipleBlits(SmackBuf* buffer) {
  // Stops at zero, so an End without a Start does not upset later pairs.
  if (buffer && buffer->blitting > 0) --buffer->blitting;
}

// Buffer pixel (sx, sy) lands at (x + sx, y + sy): the sub-rectangle picks which part is drawn and
// does not shift it to (x, y). Returns 1 for an unusable target, and 0 when drawn or when clipping
// leaves nothing.
uint32_t SmackBufferBlit(SmackBuf* buffer, SmackDC* dc, int x, int y, int subX, int subY, int subW, int subH) {
  if (!buffer || !dc || !dc->pixels || dc->width < 0 || dc->height < 0) return 1;
  const int bytes = dc->bitsPerPixel == 8 ? 1 : dc->bitsPerPixel == 16 || dc->bitsPerPixel == 15 ? 2
                    : dc->bitsPerPixel == 24 ? 3 : dc->bitsPerPixel == 32 ? 4 : 0;
  if (!bytes || dc->pitch < dc->width * bytes) return 1;
  // Clip the source rectangle to the buffer, then its place to the device context.
  int sx0 = subX < 0 ? 0 : subX, sy0 = subY < 0 ? 0 : subY;
  int sx1 = subX + subW, sy1 = subY + subH;
  if (sx1 > int(buffer->width)) sx1 = int(buffer->width);
  if (sy1 > int(buffer->height)) sy1 = int(buffer->height);
  // With x = -10 and subX = 4, column 4 would land at -6, so sx0 becomes 10 and lands at 0.
  if (x + sx0 < 0) sx0 = -x;
  if (y + sy0 < 0) sy0 = -y;
  // With a width of 640 and x = 600, sx1 is cut to 40.
  if (x + sx1 > dc->width) sx1 = dc->width - x;
  if (y + sy1 > dc->height) sy1 = dc->height - y;
  if (sx0 >= sx1 || sy0 >= sy1) return 0;

  uint32_t colours[256];
  // Packing the palette once leaves one lookup per pixel. An 8-bit target skips this and receives
  // the raw indexes, so the buffer's palette has no effect there.
  if (bytes > 1) {
    for (int c = 0; c < 256; ++c) {
      const uint8_t* p = buffer->palette + c * 3;
      colours[c] = platform::video::Pack(dc->redMask, p[0]) | platform::video::Pack(dc->greenMask, p[1]) |
                   platform::video::Pack(dc->blueMask, p[2]);
    }
  }
  const size_t w = size_t(sx1 - sx0);
  for (int sy = sy0; sy < sy1; ++sy) {
    const uint8_t* src = buffer->memory + size_t(sy) * buffer->pitch + size_t(sx0);
    // Clipping has made y + sy and x + sx0 non-negative, which the casts to size_t depend on.
    uint8_t* dst = static_cast<uint8_t*>(dc->pixels) + size_t(y + sy) * size_t(dc->pitch) + size_t(x + sx0) * bytes;
    switch (bytes) {
      case 1:
        std::memcpy(dst, src, w);
        break;
      case 2: {
        auto* d = reinterpret_cast<uint16_t*>(dst);
        for (size_t i = 0; i < w; ++i) d[i] = uint16_t(colours[src[i]]);
        break;
      }
      case 3:
        // Three-byte pixels are stored low byte first.
        for (size_t i = 0; i < w; ++i) {
          const uint32_t v = colours[src[i]];
          dst[i * 3] = uint8_t(v);
          dst[i * 3 + 1] = uint8_t(v >> 8);
          dst[i * 3 + 2] = uint8_t(v >> 16);
        }
        break;
      default: {
        auto* d = reinterpret_cast<uint32_t*>(dst);
        for (size_t i = 0; i < w; ++i) d[i] = colours[src[i]];
      }
    }
  }
  return 0;
}
