// The base of every HUD panel: a renderer texture painted in 8-bit palette indices with the HUD
// fonts and simple fills, drawn each frame as one screen quad (or one blit) over the 3D view.
// Panels are laid out for 640 x 480 and scaled to the real screen. In 16-bit Rerado3D texture
// formats painting goes to an 8-bit shadow buffer, converted into the texture when a paint ends.
//
// Every paint and draw operation does nothing (and answers false or 0) until Create succeeded.
// Fills, blits and text are cut to the texture.
#pragma once
#include <cstdint>
#include <memory>

#include "gfont/hud_canvas.h"
#include "obj3d/palette_converter.h"

class HudPanel {
 public:
  HudPanel();
  virtual ~HudPanel();
  HudPanel(const HudPanel&) = delete;
  HudPanel& operator=(const HudPanel&) = delete;

  // Repaints the contents (inside BeginPaint / EndPaint).
  virtual void Update() = 0;
  // Puts the panel on the screen. A derived panel that overrides it adds `using HudPanel::Draw;`
  // to keep Draw (colour) in reach.
  virtual void Draw() = 0;
  // Called by Refresh after the dirty flag is set.
  virtual void OnRefresh() {}

  // Makes the texture (textureWidth x textureHeight) shown as width x height at the 640 x 480
  // position (x, y). May be called again: converter and texture are rebuilt. False when the
  // renderer made no texture.
  bool Create(int textureWidth, int textureHeight, int width, int height, int x, int y, const uint8_t* palette768,
              int refreshPeriod, const char* sourceFile, int sourceLine);
  // Adopts a texture the texture database holds (its palette read from textureIndexForPalette).
  bool CreateFromTexture(int textureWidth, int textureHeight, int width, int height, int x, int y, int refreshPeriod,
                         int textureId, int textureIndexForPalette);

  // The paint bracket: locks the texture and points the canvas at the paint target; image (when
  // given) becomes the canvas's source picture. False when the lock failed.
  bool BeginPaint(const uint8_t* image = nullptr, int imageWidth = 0, int imageHeight = 0);
  bool EndPaint();

  void Clear(int colour);
  // The inclusive rectangle; nothing when y2 < y1 or x2 < x1.
  void FillRect(int x1, int y1, int x2, int y2, int colour);
  void PutPixel(int x, int y, int colour);
  // A whole texture-sized 8-bit image (rows of texture width).
  void CopyPixels(const uint8_t* src);
  // Rows of width pixels, each replaced by its entry of a 256-byte table.
  void CopyPixelsRemap(const uint8_t* src, const uint8_t* remap, int width, int rows);
  // A width x rows block of an 8-bit image from (srcX, srcY) to (dstX, dstY).
  void BlitRect(const uint8_t* src, int width, int rows, int srcPitch, int srcX, int srcY, int dstX, int dstY);

  // Selects HUD font n (0..9) for this panel's text; null (the font kept) for an unknown n.
  const HudFont* SetFont(int n);
  void DrawText(const char* text, int x, int y, int colour);
  void DrawTextChecked(const char* text, int x, int y, int ignored, int colour, int ignored2);
  // x is the centre of the text.
  void DrawTextCentered(const char* text, int x, int y, int colour);
  int TextWidth(const char* text);

  static void SetPaletteEntry(uint8_t* palette768, int index, int r, int g, int b);
  // The darkest (brightest) of entries 1..252 by r*r + g*g + b*b; ties keep the lowest index.
  static int DarkestEntry(const uint8_t* palette768);
  static int BrightestEntry(const uint8_t* palette768);

  // Draws the whole panel in a packed 0xAARRGGBB modulate colour (0xFFFFFFFF unchanged). Under
  // Glide a colour of alpha 0 draws it opaque (keyed), as Rerado3D shows such a colour.
  bool Draw(uint32_t colour);
  // Only the top rows of the panel.
  bool DrawClipped(uint32_t colour, int rows);

  bool NeedsUpdate();
  void Refresh();
  // Places the panel for a screen size (kept inside its right and bottom edges).
  void ScaleToScreen(int screenWidth, int screenHeight);
  // A position inside the panel's 640 x 480 layout in screen pixels.
  void ScreenPos(int px, int py, int* sx, int* sy) const;
  void ApplyFilter();
  // Shutdown hook: does nothing (the texture slot lives until the renderer shuts down).
  void Release() {}

  HudCanvas canvas;
  PaletteConverter converter;
  std::unique_ptr<uint8_t[]> image;  // the background picture's pixels, when the panel has one
  bool dirty = false;
  bool created = false;

  int halfWidth = 0;
  int halfHeight = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  int width = 0;  // on screen
  int height = 0;
  int x = 0;  // on screen, top-left
  int y = 0;
  int designedX = 0;  // at 640 x 480
  int designedY = 0;
  int textureId = -1;
  std::unique_ptr<uint8_t[]> shadow;  // texture-sized 8-bit pixels while shadowed
  uint8_t palette[768] = {};
  uint8_t* paintPixels = nullptr;
  int paintPitch = 0;
  uint8_t* lockPixels = nullptr;
  int lockPitch = 0;
  int refreshPeriod = 0;  // game-clock ticks; 0 = repaint only when dirty
  int lastUpdate = 0;

  const HudFont* font = nullptr;
  bool shadowed = false;
  float uScale = 1.0f;
  float vScale = 1.0f;
  uint8_t filter = 0;

 private:
  // Converter mode and shadowing for the renderer's pixel path.
  void ChoosePixelPath(bool forCreate);
  // A texture-sized shadow buffer (one of another size from an earlier creation is not reused).
  void SizeShadow(int texWidth, int texHeight);
  // Stores the screen size, position and refresh period of a made texture; sets created.
  void Place(int onScreenWidth, int onScreenHeight, int atX, int atY, int period);
  bool DrawQuad(uint32_t colour, int rows);
};

// The 2D overlay state around all HUD drawing of a frame.
void BeginHud2D();
void EndHud2D();
