#include "gfont/hud_panel.h"

#include <cstring>

#include "inc/render_globals.h"
#include "inc/startup/game_clock.h"
#include "obj3d/render_backend.h"
#include "obj3d/texture_table.h"

namespace {

// The filter last set for a panel, remembered across panels; -1 = none since BeginHud2D.
int lastPanelFilter = -1;

// Rerado3D panels blitted onto the finished back buffer instead of drawn as quads.
bool Blitting() { return !UseGlide && HudBlitMode; }

// Cuts the span [start, start + length) to [0, limit): the amount cut off the front goes into
// skip. Returns the remaining length (0 or less = nothing left).
int CutSpan(int& start, int length, int limit, int& skip) {
  skip = 0;
  if (start < 0) {
    skip = -start;
    length += start;
    start = 0;
  }
  if (start + length > limit) length = limit - start;
  return length;
}

}  // namespace

HudPanel::HudPanel() = default;
// The texture slot is not released: textures live until the renderer shuts down.
HudPanel::~HudPanel() = default;

void HudPanel::ChoosePixelPath(bool forCreate) {
  shadowed = false;
  int mode = 0;
  if (!UseGlide) {
    RenderBackend& backend = ActiveRenderBackend();
    // A blit texture has the device's first 16-bit format, or stays 8-bit where plain textures are
    // (blitting switched on by hand in a mode without alpha): the paint must match the surface.
    const int formatClass = forCreate && HudBlitMode ? backend.BlitTextureFormatClass() : backend.TextureFormatClass();
    // 4-4-4-4 textures take converted pixels too: 8-bit indices written into them would show as
    // noise. The HUD's alpha there is opaque.
    if (formatClass >= 1 && formatClass <= 3) mode = formatClass;
  }
  shadowed = mode != 0;
  converter.Build(palette, mode, mode == 3 ? 15 : 1);
}

bool HudPanel::Create(int texWidth, int texHeight, int onScreenWidth, int onScreenHeight, int atX, int atY,
                      const uint8_t* palette768, int period, const char* sourceFile, int sourceLine) {
  if (texWidth <= 0 || texHeight <= 0 || !palette768) return false;
  if (palette768 != palette) std::memcpy(palette, palette768, sizeof palette);
  ChoosePixelPath(true);

  // The first texture contents: row r holds the value r mod 256.
  SizeShadow(texWidth, texHeight);
  for (int r = 0; r < texHeight; ++r)
    std::memset(shadow.get() + static_cast<size_t>(r) * texWidth, r & 255, static_cast<size_t>(texWidth));

  RenderBackend& backend = ActiveRenderBackend();
  if (UseGlide) {
    textureId = backend.CreateTexture(shadow.get(), texWidth, texHeight, palette, 0, sourceFile, sourceLine);
    backend.TextureAspectScale(texWidth, texHeight, &uScale, &vScale);
  } else {
    textureId = backend.CreateTexture(shadow.get(), texWidth, texHeight, palette, HudBlitMode ? 1 : 0, sourceFile,
                                      sourceLine);
  }
  if (!shadowed) shadow.reset();
  created = false;
  if (textureId == -1) return false;
  Place(onScreenWidth, onScreenHeight, atX, atY, period);
  return true;
}

bool HudPanel::CreateFromTexture(int texWidth, int texHeight, int onScreenWidth, int onScreenHeight, int atX, int atY,
                                 int period, int texture, int textureIndexForPalette) {
  if (texWidth <= 0 || texHeight <= 0) return false;
  textureId = texture;
  LoadTextureImage(palette, textureIndexForPalette);
  ChoosePixelPath(false);
  SizeShadow(texWidth, texHeight);
  // Glide texture coordinates run over 256 on the longer side: without the scale an adopted
  // texture would be drawn from its first texel alone.
  if (UseGlide) ActiveRenderBackend().TextureAspectScale(texWidth, texHeight, &uScale, &vScale);
  if (!shadowed) shadow.reset();
  Place(onScreenWidth, onScreenHeight, atX, atY, period);
  return true;
}

void HudPanel::SizeShadow(int texWidth, int texHeight) {
  if (!shadow || texWidth != textureWidth || texHeight != textureHeight)
    shadow = std::make_unique<uint8_t[]>(static_cast<size_t>(texWidth) * texHeight);
  textureWidth = texWidth;
  textureHeight = texHeight;
}

void HudPanel::Place(int onScreenWidth, int onScreenHeight, int atX, int atY, int period) {
  halfWidth = textureWidth / 2;
  halfHeight = textureHeight / 2;
  width = onScreenWidth;
  height = onScreenHeight;
  x = designedX = atX;
  y = designedY = atY;
  refreshPeriod = period;
  lastUpdate = 0;
  created = true;
}

bool HudPanel::BeginPaint(const uint8_t* picture, int imageWidth, int imageHeight) {
  if (!created) return false;
  void* locked = nullptr;
  int pitch = 0;
  if (!ActiveRenderBackend().LockTexture(textureId, &locked, &pitch) || !locked) return false;
  lockPixels = static_cast<uint8_t*>(locked);
  lockPitch = pitch;
  if (shadowed) {
    paintPixels = shadow.get();
    paintPitch = textureWidth;
  } else {
    paintPixels = lockPixels;
    paintPitch = lockPitch;
  }
  canvas.SetTarget(paintPixels, textureWidth, textureHeight, paintPitch, 1);
  if (picture) canvas.SetSource(picture, imageWidth, imageHeight);
  return true;
}

bool HudPanel::EndPaint() {
  if (!created || !lockPixels) return false;
  if (shadowed) {
    for (int r = 0; r < textureHeight; ++r)
      converter.ConvertRow(shadow.get() + static_cast<size_t>(r) * textureWidth,
                           lockPixels + static_cast<ptrdiff_t>(r) * lockPitch, textureWidth);
  }
  // Nothing is painted outside the bracket: the texture is no longer locked.
  paintPixels = lockPixels = nullptr;
  canvas.SetTarget(nullptr, 0, 0, 0, 1);
  return ActiveRenderBackend().UnlockTexture(textureId) != 0;
}

void HudPanel::Clear(int colour) {
  if (!created || !paintPixels) return;
  for (int r = 0; r < textureHeight; ++r)
    std::memset(paintPixels + static_cast<ptrdiff_t>(r) * paintPitch, colour & 255, static_cast<size_t>(textureWidth));
}

void HudPanel::FillRect(int x1, int y1, int x2, int y2, int colour) {
  if (!created || !paintPixels || y2 < y1 || x2 < x1) return;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 >= textureWidth) x2 = textureWidth - 1;
  if (y2 >= textureHeight) y2 = textureHeight - 1;
  if (x2 < x1 || y2 < y1) return;
  for (int r = y1; r <= y2; ++r)
    std::memset(paintPixels + static_cast<ptrdiff_t>(r) * paintPitch + x1, colour & 255, static_cast<size_t>(x2 - x1 + 1));
}

void HudPanel::PutPixel(int px, int py, int colour) {
  if (!created || !paintPixels || px < 0 || py < 0 || px >= textureWidth || py >= textureHeight) return;
  paintPixels[static_cast<ptrdiff_t>(py) * paintPitch + px] = static_cast<uint8_t>(colour);
}

void HudPanel::CopyPixels(const uint8_t* src) {
  if (!created || !paintPixels || !src) return;
  for (int r = 0; r < textureHeight; ++r)
    std::memcpy(paintPixels + static_cast<ptrdiff_t>(r) * paintPitch, src + static_cast<size_t>(r) * textureWidth,
                static_cast<size_t>(textureWidth));
}

void HudPanel::CopyPixelsRemap(const uint8_t* src, const uint8_t* remap, int srcWidth, int rows) {
  if (!created || !paintPixels || !src || !remap || srcWidth <= 0) return;
  const int columns = srcWidth < textureWidth ? srcWidth : textureWidth;
  if (rows > textureHeight) rows = textureHeight;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* in = src + static_cast<size_t>(r) * srcWidth;
    uint8_t* out = paintPixels + static_cast<ptrdiff_t>(r) * paintPitch;
    for (int i = 0; i < columns; ++i) out[i] = remap[in[i]];
  }
}

void HudPanel::BlitRect(const uint8_t* src, int blockWidth, int rows, int srcPitch, int srcX, int srcY, int dstX,
                        int dstY) {
  if (!created || !paintPixels || !src || srcPitch <= 0) return;
  // A block starting left of or above the source moves its destination along.
  if (srcX < 0) {
    dstX -= srcX;
    blockWidth += srcX;
    srcX = 0;
  }
  if (srcY < 0) {
    dstY -= srcY;
    rows += srcY;
    srcY = 0;
  }
  if (srcX + blockWidth > srcPitch) blockWidth = srcPitch - srcX;
  int skipX = 0, skipY = 0;
  blockWidth = CutSpan(dstX, blockWidth, textureWidth, skipX);
  rows = CutSpan(dstY, rows, textureHeight, skipY);
  if (blockWidth <= 0 || rows <= 0) return;
  for (int r = 0; r < rows; ++r)
    std::memcpy(paintPixels + static_cast<ptrdiff_t>(dstY + r) * paintPitch + dstX,
                src + static_cast<ptrdiff_t>(srcY + skipY + r) * srcPitch + srcX + skipX, static_cast<size_t>(blockWidth));
}

const HudFont* HudPanel::SetFont(int n) {
  const HudFont* selected = HudFontAt(n);
  if (!selected) return nullptr;
  font = selected;
  canvas.SelectFont(n);
  SelectHudFont(n);  // the program's text state too, for HudTextWidth and FitHudText
  return selected;
}

void HudPanel::DrawText(const char* text, int atX, int atY, int colour) {
  if (!created || !font || !text) return;
  canvas.DrawText(text, atX, atY, colour);
}

void HudPanel::DrawTextChecked(const char* text, int atX, int atY, int, int colour, int) {
  DrawText(text, atX, atY, colour);
}

void HudPanel::DrawTextCentered(const char* text, int atX, int atY, int colour) {
  if (!created || !font || !text) return;
  canvas.DrawText(text, atX - canvas.TextWidth(text) / 2, atY, colour);
}

int HudPanel::TextWidth(const char* text) {
  if (!created || !font) return 0;
  return canvas.TextWidth(text);
}

void HudPanel::SetPaletteEntry(uint8_t* palette768, int index, int r, int g, int b) {
  if (!palette768 || index < 0 || index > 255) return;
  palette768[index * 3] = static_cast<uint8_t>(r);
  palette768[index * 3 + 1] = static_cast<uint8_t>(g);
  palette768[index * 3 + 2] = static_cast<uint8_t>(b);
}

namespace {
int Brightness(const uint8_t* p, int i) {
  const int r = p[i * 3], g = p[i * 3 + 1], b = p[i * 3 + 2];
  return r * r + g * g + b * b;
}
}  // namespace

int HudPanel::DarkestEntry(const uint8_t* palette768) {
  int best = 1;
  for (int i = 2; i <= 252; ++i)
    if (Brightness(palette768, i) < Brightness(palette768, best)) best = i;
  return best;
}

int HudPanel::BrightestEntry(const uint8_t* palette768) {
  int best = 1;
  for (int i = 2; i <= 252; ++i)
    if (Brightness(palette768, i) > Brightness(palette768, best)) best = i;
  return best;
}

bool HudPanel::DrawQuad(uint32_t colour, int rows) {
  if (!created) return false;
  ApplyFilter();
  RenderBackend& backend = ActiveRenderBackend();
  if (Blitting()) {
    backend.BlitTexture(textureId, x, y, width, rows);
    return true;
  }
  const float left = static_cast<float>(x), top = static_cast<float>(y);
  const float right = left + static_cast<float>(width), bottom = top + static_cast<float>(rows);
  const float vEnd = height > 0 ? static_cast<float>(rows) / static_cast<float>(height) : 1.0f;
  const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, vEnd, vEnd};
  // Glide takes texture coordinates in its own units (the aspect scale); Rerado3D 0..1.
  const float uUnit = UseGlide ? uScale : 1.0f, vUnit = UseGlide ? vScale : 1.0f;
  D3DTLVERTEX v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].sx = xs[i];
    v[i].sy = ys[i];
    v[i].sz = 1.0f;
    v[i].rhw = 1.0f;
    v[i].color = colour;
    v[i].specular = 0;
    v[i].tu = us[i] * uUnit;
    v[i].tv = vs[i] * vUnit;
  }
  // Glide weighs a panel by its colour's alpha and adds it to the picture; Rerado3D weighs what
  // lies behind by that alpha instead. A colour of alpha 0 (the world labels' panels) would add
  // nothing on Glide while Rerado3D draws it opaque: such a panel is drawn opaque, keyed, there too.
  const bool opaqueOnGlide = UseGlide && (colour >> 24) == 0;
  if (opaqueOnGlide) {
    backend.AlphaState(0);
    backend.ColorKey(1);
    backend.DepthMode(0);
    backend.FogState(0);
  }
  backend.SetTextureSlot(textureId);
  backend.DrawPolygon(4, v);
  if (opaqueOnGlide) backend.AlphaState(1);  // back to the overlay state of BeginHud2D
  return true;
}

bool HudPanel::Draw(uint32_t colour) { return DrawQuad(colour, height); }

bool HudPanel::DrawClipped(uint32_t colour, int rows) { return DrawQuad(colour, rows); }

bool HudPanel::NeedsUpdate() {
  if (!created) return false;
  bool answer = dirty;
  if (refreshPeriod > 0) {
    const int now = GameClock;
    if (now - lastUpdate > refreshPeriod || dirty) {
      lastUpdate = now;
      answer = true;
    }
  }
  if (answer) dirty = false;
  return answer;
}

void HudPanel::Refresh() {
  if (!created) return;
  dirty = true;
  OnRefresh();
}

void HudPanel::ScaleToScreen(int screenWidth, int screenHeight) {
  x = screenWidth * designedX / 640;
  y = screenHeight * designedY / 480;
  if (x + textureWidth >= screenWidth) x = screenWidth - textureWidth;
  if (y + textureHeight >= screenHeight) y = screenHeight - textureHeight;
}

void HudPanel::ScreenPos(int px, int py, int* sx, int* sy) const {
  int outX = px, outY = py;
  if (ScreenWidth != 640 || ScreenHeight != 480) {
    outX = x + px - designedX;
    outY = py + y - designedY;
  }
  if (sx) *sx = outX;
  if (sy) *sy = outY;
}

void HudPanel::ApplyFilter() {
  if (Blitting() || filter == lastPanelFilter) return;
  ActiveRenderBackend().Filter(filter);
  lastPanelFilter = filter;
}

void BeginHud2D() {
  lastPanelFilter = -1;
  if (Blitting()) return;
  RenderBackend& backend = ActiveRenderBackend();
  backend.DepthMode(0);
  backend.AlphaState(1);
  backend.Filter(0);
  backend.ColorKey(1);
}

void EndHud2D() {
  if (Blitting()) return;
  RenderBackend& backend = ActiveRenderBackend();
  backend.AlphaState(0);
  backend.DepthMode(1);
  backend.Filter(1);
  backend.ColorKey(0);
}
