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
};

RenderBackend& ActiveRenderBackend();
// Null restores the renderer choice's own back end.
void SetRenderBackend(RenderBackend* backend);
