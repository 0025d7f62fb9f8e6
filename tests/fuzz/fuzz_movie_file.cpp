// fuzz-libs: platform_video
// The movie reader over arbitrary bytes; a movie it accepts plays through every frame into a
// buffer of exactly its size and blits into a small device context without leaving either.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/video/movie_file.h"
#include "platform/video/smack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past its end is caught.
  std::vector<uint8_t> image(data, data + size);
  platform::video::MovieFile file;
  if (!file.Parse(image.data(), image.size())) return 0;
  // Through the player calls from a file, as the front end plays it.
  FILE* f = std::fopen("fuzz.qmv", "wb");
  if (!f) return 0;
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);
  Smack* movie = SmackOpen("fuzz.qmv", 0, -1);
  if (!movie) std::abort();
  SmackBuf* buffer = SmackBufferOpen(nullptr, 0, movie->width, movie->height, 0, 0);
  if (!buffer) std::abort();
  SmackToBuffer(movie, 0, 0, buffer->pitch, buffer->height, buffer->memory, 0);
  std::vector<uint32_t> screen(37 * 23);
  SmackDC dc{screen.data(), 37, 23, 37 * 4, 32, 0xFF0000, 0xFF00, 0xFF};
  const uint32_t frames = movie->frames < 64 ? movie->frames : 64;
  for (uint32_t i = 0; i < frames; ++i) {
    if (movie->newPalette) {
      SmackBufferNewPalette(buffer, movie->palette, 0);
      SmackColorRemapWithTrans(movie, buffer->palette, 256, 0, 1000);
    }
    SmackDoFrame(movie);
    while (SmackToBufferRect(movie, 0)) {
      if (movie->lastRectX + movie->lastRectW > movie->width || movie->lastRectY + movie->lastRectH > movie->height)
        std::abort();
      SmackBufferBlit(buffer, &dc, -3, 2, int(movie->lastRectX), int(movie->lastRectY), int(movie->lastRectW),
                      int(movie->lastRectH));
    }
    SmackNextFrame(movie);
  }
  SmackBufferClose(buffer);
  SmackClose(movie);
  return 0;
}
