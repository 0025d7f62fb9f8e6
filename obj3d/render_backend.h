// The drawing and state calls the render lists, lights and lines make. The active back end is
// the one the renderer choice picks (UseGlide); tests put a recording one in its place.
#pragma once
#include <cstdint>

#include "platform/rerado/rerado_types.h"

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Texture id of the texture table; -1 draws untextured.
  virtual void SelectTexture(int32_t id) = 0;
  virtual void DrawFan(int count, D3DTLVERTEX* vertices) = 0;
  virtual void DrawIndexed(D3DTLVERTEX* vertices, int vertexCount, const uint16_t* indices, int indexCount) = 0;
  virtual void DrawPoints(int count, D3DTLVERTEX* vertices) = 0;
  virtual void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) = 0;
  virtual void AlphaState(int mode) = 0;
  virtual void DepthMode(int mode) = 0;
  virtual void ColorKey(int on) = 0;
  virtual void Filter(int on) = 0;
  // The fog flag (whether fog is wanted) and the fog state of the device.
  virtual int FogFlag() = 0;
  virtual void SetFogFlag(int flag) = 0;
  virtual void FogState(int on) = 0;
  virtual void LineState(int on) = 0;
  virtual int TextureMode() = 0;

  // The 2D overlay's own textures (HUD panels): a texture slot made from 8-bit pixels and a
  // 768-byte palette (-1 on failure); blit asks for a Rerado3D texture that is only blitted.
  virtual int CreateTexture(const uint8_t*, int, int, const uint8_t*, int, const char*, int) { return -1; }
  // Texture-coordinate scale of a Glide texture: 256 on the longer side.
  virtual void TextureAspectScale(int width, int height, float* u, float* v);
  // Pixel pointer and row pitch of a slot (0 when it cannot be locked); the unlock finishes writing.
  virtual int LockTexture(int, void**, int*) { return 0; }
  virtual int UnlockTexture(int) { return 0; }
  // Selects a slot made by CreateTexture (not a texture table id).
  virtual void SetTextureSlot(int) {}
  // A screen polygon with the current slot. Glide reads x, y, rhw (1/w), tu and tv in its own
  // texel units and the packed colour; Rerado3D takes the vertices as they are.
  virtual void DrawPolygon(int, D3DTLVERTEX*) {}
  // Rerado3D: a slot copied to the back buffer with its colour key.
  virtual void BlitTexture(int, int, int, int, int) {}
  // Rerado3D texture formats: the class of the current one (0 8-bit palettised, 1 5-6-5,
  // 2 1-5-5-5, 3 4-4-4-4) and that of a blit-only texture (the first 16-bit format the device
  // offered, 1 or 2; 0 while plain textures are 8-bit palettised).
  virtual int TextureFormatClass() { return 0; }
  virtual int BlitTextureFormatClass() { return 1; }
};

RenderBackend& ActiveRenderBackend();
// Null restores the renderer choice's own back end.
void SetRenderBackend(RenderBackend* backend);
