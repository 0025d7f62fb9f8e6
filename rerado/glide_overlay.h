// The frame-rate overlay of the Glide path: the Rerado3D framework's two lines (frames a second
// once a second has passed, then the screen size and the run-time) in the same small font and
// place, drawn as keyed texture quads over the finished frame (the run-times take no writes
// into their frame buffer).
#pragma once
#include <cstdint>

class GlideOverlay {
 public:
  // Makes the overlay's textures for the screen size; runTime names the run-time in use.
  void Create(int screenWidth, int screenHeight, const char* runTime);
  // Counts a frame at the clock's time; once a second has passed the rate is drawn anew.
  void CountFrame(uint64_t nowMs);
  void Draw();
  // The frame-rate line as last drawn ("" before the first second).
  const char* FrameRateLine() const { return frameRate_; }

 private:
  // Each line painted into the 8-bit image, which is copied into the tiles' textures.
  void Paint();

  static constexpr int kTileWidth = 256, kTileHeight = 64, kTiles = 2;
  int tiles_[kTiles] = {-1, -1};
  int scale_ = 1;
  int left_ = 0;
  int top_ = 0;
  uint64_t startMs_ = 0;
  int frames_ = 0;
  char frameRate_[64] = "";
  char info_[64] = "";
  uint8_t image_[kTileHeight][kTiles * kTileWidth] = {};
};
