/*
 * Keeps two text lines in one 8-bit image, copies that image into two textures side by side and
 * draws them as quads. Create has to run first, since it makes the textures and sets the scale and
 * position that the rest uses. CountFrame repaints only when a new rate is due, so Draw merely
 * submits what was painted last.
 */
#include "rerado/glide_overlay.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "obj3d/render_backend.h"
#include "rerado/overlay_font.h"

namespace {
// Index 1 is the overlay's yellow ink; 0 is black, which the colour key leaves out.
constexpr uint8_t kInk = 1;
}  // namespace

void GlideOverlay::Create(int screenWidth, int screenHeight, const char* runTime) {
  scale_ = OverlayScaleFor(screenWidth);
  left_ = OverlayLeftFor(scale_);
  top_ = 4 * scale_;
  startMs_ = 0;
  frames_ = 0;
  frameRate_[0] = '\0';
  std::snprintf(info_, sizeof info_, "%dx%d (%s)", screenWidth, screenHeight, runTime);
  uint8_t palette[768] = {};
  palette[kInk * 3] = 255;
  palette[kInk * 3 + 1] = 255;
  const std::vector<uint8_t> blank(size_t(kTileWidth) * kTileHeight, 0);
  RenderBackend& backend = ActiveRenderBackend();
  // A negative number marks a tile without a texture; Paint and Draw both skip such a tile.
  for (int& tile : tiles_) tile = backend.CreateTexture(blank.data(), kTileWidth, kTileHeight, palette, 0, __FILE__, __LINE__);
  Paint();
}

void GlideOverlay::CountFrame(uint64_t nowMs) {
  ++frames_;
  // Zero means the interval has not begun, so the first call sets its start.
  if (startMs_ == 0) startMs_ = nowMs;
  const uint64_t elapsed = nowMs - startMs_;
  if (elapsed < 1000) return;
  // The rate in hundredths, kept in whole numbers: 61 frames in 1005 ms give 6100000 / 1005 =
  // 6069, shown as 60.69 fps.
  const uint64_t rate100 = uint64_t(frames_) * 100000 / elapsed;
  std::snprintf(frameRate_, sizeof frameRate_, "%d.%02d fps", int(rate100 / 100), int(rate100 % 100));
  frames_ = 0;
  startMs_ = nowMs;
  Paint();
}

void GlideOverlay::Paint() {
  // The whole image is cleared, or a shorter text would leave the end of a longer one behind.
  std::memset(image_, 0, sizeof image_);
  const int width = kTiles * kTileWidth, lineHeight = OverlayTextHeight(scale_);
  // The second line below the first, a margin apart, as the Rerado3D overlay puts them.
  const char* const lines[2] = {frameRate_, info_};
  for (int i = 0; i < 2; ++i) {
    const int y = i * (lineHeight + 4 * scale_);
    // A line that would pass the image's last row is left out whole.
    if (y + lineHeight > kTileHeight) break;
    DrawOverlayString(&image_[y][0], width, width, lineHeight, 1, kInk, 0, lines[i], scale_);
  }
  RenderBackend& backend = ActiveRenderBackend();
  for (int t = 0; t < kTiles; ++t) {
    void* pixels = nullptr;
    int pitch = 0;
    if (tiles_[t] < 0 || !backend.LockTexture(tiles_[t], &pixels, &pitch) || !pixels) continue;
    // Copied row by row because the texture's pitch need not equal the tile width.
    for (int row = 0; row < kTileHeight; ++row)
      std::memcpy(static_cast<uint8_t*>(pixels) + size_t(row) * size_t(pitch), &image_[row][t * kTileWidth], kTileWidth);
    backend.UnlockTexture(tiles_[t]);
  }
}

void GlideOverlay::Draw() {
  RenderBackend& backend = ActiveRenderBackend();
  // Opaque, keyed, over everything, without fog.
  backend.AlphaState(0);
  backend.DepthMode(0);
  backend.FogState(0);
  backend.ColorKey(1);
  float uUnit = 256, vUnit = 256;
  // The back end gives the texture units that span a tile; the corners' 0 and 1 are multiplied by
  // them.
  backend.TextureAspectScale(kTileWidth, kTileHeight, &uUnit, &vUnit);
  for (int t = 0; t < kTiles; ++t) {
    if (tiles_[t] < 0) continue;
    const float x0 = float(left_ + t * kTileWidth), y0 = float(top_);
    const float x1 = x0 + kTileWidth, y1 = y0 + kTileHeight;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    D3DTLVERTEX v[4];
    for (int i = 0; i < 4; ++i) v[i] = D3DTLVERTEX{xs[i], ys[i], 1.0f, 1.0f, 0xFFFFFFFFu, 0, us[i] * uUnit, vs[i] * vUnit};
    backend.SetTextureSlot(tiles_[t]);
    backend.DrawPolygon(4, v);
  }
  // Keying goes off and fog and depth come back on for whatever is drawn next.
  backend.ColorKey(0);
  backend.FogState(1);
  backend.DepthMode(1);
}
