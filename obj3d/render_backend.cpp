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
};

ChosenBackend chosen;
RenderBackend* active = &chosen;

}  // namespace

RenderBackend& ActiveRenderBackend() { return *active; }
void SetRenderBackend(RenderBackend* backend) { active = backend ? backend : &chosen; }
