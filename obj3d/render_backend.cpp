#include "obj3d/render_backend.h"

#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/glide_backend_seam.h"
#include "obj3d/texture_table.h"

namespace {

// The renderer choice's back end. The Glide back end draws no polygons, lines or points yet;
// its state calls go through where they exist.
class ChosenBackend final : public RenderBackend {
 public:
  void SelectTexture(int32_t id) override {
    if (UseGlide) BindTextureGlide(id);
    else BindTextureD3D(id);
  }
  void DrawFan(int count, D3DTLVERTEX* v) override {
    if (!UseGlide) D3DDrawPolygon(count, v);
  }
  void DrawIndexed(D3DTLVERTEX* v, int, const uint16_t* indices, int indexCount) override {
    if (UseGlide) return;
    for (int i = 0; i + 2 < indexCount; i += 3) {
      D3DTLVERTEX t[3] = {v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]};
      D3DDrawPolygon(3, t);
    }
  }
  void DrawPoints(int count, D3DTLVERTEX* v) override {
    if (!UseGlide) D3DDrawPoints(count, v);
  }
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) override {
    if (!UseGlide) D3DDrawLine(x1, y1, x2, y2, colour);
  }
  void AlphaState(int mode) override {
    if (!UseGlide) D3DAlphaState(mode);
  }
  void DepthMode(int mode) override {
    if (UseGlide) GlideZmode(mode);
    else D3DZmode(mode);
  }
  void ColorKey(int on) override {
    if (!UseGlide) D3DColorKey(on);
  }
  void Filter(int on) override {
    if (UseGlide) GlideFilter(on);
    else D3DFilter(on);
  }
  int FogFlag() override { return UseGlide ? 0 : D3DFogFlag(); }
  void SetFogFlag(int flag) override {
    if (!UseGlide) D3DEnableFog(flag);
  }
  void FogState(int on) override {
    if (!UseGlide) D3DSetFogEnable(on);
  }
  void LineState(int on) override {
    if (UseGlide) GlideLineState(on);
    else D3DLineState(on);
  }
  int TextureMode() override { return UseGlide ? 0 : D3DGetTextureMode(); }

  // The Glide back end's own textures and screen polygons are not built yet: creation fails.
  int CreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int blit,
                    const char* sourceFile, int sourceLine) override {
    if (UseGlide) return -1;
    return D3DCreateTexture(pixels, width, height, palette768, 1, 0, blit, sourceFile, sourceLine);
  }
  int LockTexture(int slot, void** pixels, int* pitch) override {
    return UseGlide ? 0 : D3DLockTexture(slot, pixels, pitch);
  }
  int UnlockTexture(int slot) override { return UseGlide ? 0 : D3DUnlockTexture(slot); }
  void SetTextureSlot(int slot) override {
    if (UseGlide) GlideSetTexture(slot);
    else D3DSetTexture(slot);
  }
  void DrawPolygon(int count, D3DTLVERTEX* v) override {
    if (!UseGlide) D3DDrawPolygon(count, v);
  }
  void BlitTexture(int slot, int x, int y, int width, int height) override {
    if (!UseGlide) D3DBlitTexture(slot, x, y, width, height);
  }
  int TextureFormatClass() override { return D3DTextureFormatClass(); }
  int BlitTextureFormatClass() override { return D3DBlitTextureFormatClass(); }
};

ChosenBackend chosen;
RenderBackend* active = &chosen;

}  // namespace

void RenderBackend::TextureAspectScale(int width, int height, float* u, float* v) {
  float s = 256.0f, t = 256.0f;
  if (width > height && height > 0) t = 256.0f / (static_cast<float>(width) / static_cast<float>(height));
  if (height > width && width > 0) s = 256.0f / (static_cast<float>(height) / static_cast<float>(width));
  if (u) *u = s;
  if (v) *v = t;
}

RenderBackend& ActiveRenderBackend() { return *active; }
void SetRenderBackend(RenderBackend* backend) { active = backend ? backend : &chosen; }
