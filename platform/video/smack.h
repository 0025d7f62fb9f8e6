// The movie player calls the front end makes: open a movie, decode its frames into a blit
// buffer at the movie's frame rate, and copy the changed rectangles to a device context.
// Movies are files of our own container (see README.md); frame times come from the injectable
// clock, the sound track plays through platform/sound.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/win32/types.h"

namespace platform::video {
class MovieFile;
struct MoviePlayback;
}  // namespace platform::video

// SmackOpen flags: any of the sound-track bits plays the movie's sound track.
constexpr uint32_t SMACKTRACKS = 0xFE000;
// Palette type of SmackBufferNewPalette and SmackColorRemapWithTrans: 8-bit red, green, blue.
constexpr uint32_t SMACKPAL_RGB8 = 0;

// An open movie. The caller reads the fields; the player keeps them up to date.
struct Smack {
  uint32_t width = 0, height = 0;
  uint32_t frames = 0;       // frame count
  uint32_t frameNum = 0;     // the current frame, from 0
  uint32_t newPalette = 0;   // the current frame brings a palette (in `palette`)
  uint8_t palette[768] = {};  // red, green, blue of 256 colours
  uint32_t paletteType = SMACKPAL_RGB8;
  // The rectangle SmackToBufferRect last gave, in buffer coordinates.
  uint32_t lastRectX = 0, lastRectY = 0, lastRectW = 0, lastRectH = 0;
  std::unique_ptr<platform::video::MoviePlayback> playback;  // the player's own state
  Smack();
  ~Smack();
};

// A blit buffer: 8-bit pixels of the movie's size, top row first, with its palette.
struct SmackBuf {
  HWND window = nullptr;
  uint32_t width = 0, height = 0, pitch = 0;
  uint8_t* memory = nullptr;
  uint8_t palette[768] = {};
  uint32_t paletteColors = 256;
  uint32_t paletteType = SMACKPAL_RGB8;
  uint32_t reversed = 0;     // rows are stored top first
  uint32_t surfaceType = 0;  // 8-bit memory
  int blitting = 0;          // inside Start/EndMultipleBlits
};

// The device context a blit buffer is copied into: pixel memory locked by the caller.
// 8 bits per pixel take the buffer's indexes as they are (the caller shows them through the
// buffer's palette); 16, 24 and 32 bits get the palette's colours packed by the masks.
struct SmackDC {
  void* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes
  int bitsPerPixel = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

// Opens a movie file (looked up like every game file: backslashes as slashes, the name matched
// without regard to case). Null when the file is missing or not a movie. `flags` with a
// SMACKTRACKS bit plays the sound track (starting the sound output when it is not running);
// extraBuffer is accepted and ignored (the whole file is read at once).
Smack* SmackOpen(const char* name, uint32_t flags, int32_t extraBuffer);
// Stops the sound track (and the sound output when the movie started it) and frees the movie.
void SmackClose(Smack* movie);
// 0 when the current frame is due (on the injectable clock), else 1.
uint32_t SmackWait(Smack* movie);
// Decodes the current frame into the bound buffer (mapped through the colour remap), starts
// the sound track with frame 0, and makes the frame's changed rectangles the ones that
// SmackToBufferRect gives.
void SmackDoFrame(Smack* movie);
// Steps to the next frame (the first again after the last), with its palette, and sets its due
// time one frame interval after the current one's, or one interval from now when that time has
// already passed (the movie waited, so it does not rush to catch up).
void SmackNextFrame(Smack* movie);
// Binds the movie to buffer memory: the movie's pixel (0, 0) at (left, top). A movie that does
// not fit into pitch x destHeight is not bound (nothing is decoded).
void SmackToBuffer(Smack* movie, uint32_t left, uint32_t top, uint32_t pitch, uint32_t destHeight, void* memory,
                   uint32_t reversed);
// The next changed rectangle of the decoded frame into the movie's last rectangle: 1, or 0
// when there is none left.
uint32_t SmackToBufferRect(Smack* movie, uint32_t surfaceType);
// Decoded pixels are mapped to the nearest of the palette's first `colors` colours (skipping
// transIndex when it is one of them).
void SmackColorRemapWithTrans(Smack* movie, const void* palette, uint32_t colors, uint32_t paletteType,
                              uint32_t transIndex);

// A blit buffer of width x height for the window; blitType, zoomW and zoomH are accepted and
// ignored. Null for a size out of range or without memory.
SmackBuf* SmackBufferOpen(HWND window, uint32_t blitType, uint32_t width, uint32_t height, uint32_t zoomW,
                          uint32_t zoomH);
void SmackBufferClose(SmackBuf* buffer);
// Non-zero while the buffer's window has the input focus.
int SmackBufferFocused(SmackBuf* buffer);
void SmackBufferNewPalette(SmackBuf* buffer, const void* palette, uint32_t paletteType);
void SmackBufferStartMultipleBlits(SmackBuf* buffer);
void SmackBufferEndMultipleBlits(SmackBuf* buffer);
// Copies the buffer's rectangle (subX, subY, subW, subH) to (x + subX, y + subY) of the device
// context, clipped to both. 0 when done, non-zero for a null or unusable device context.
uint32_t SmackBufferBlit(SmackBuf* buffer, SmackDC* dc, int x, int y, int subX, int subY, int subW, int subH);

namespace platform::video {
// The movie's parsed file (tests).
const MovieFile* MovieOf(const Smack* movie);
// Whether the movie's sound track is playing (tests).
bool SoundTrackPlaying(const Smack* movie);
// While set, SmackBufferOpen fails (tests of the callers' path without a blit buffer).
void FailBufferOpens(bool fail);
}  // namespace platform::video
