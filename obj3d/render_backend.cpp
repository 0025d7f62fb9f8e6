/*
 * Routes the drawing, state and texture calls to either the Glide or the Rerado3D functions.
 * ChosenBackend reads UseGlide on every routed call rather than once, so a change of the flag
 * applies from the next call; a texture slot should therefore be used under the choice it was
 * created with. Vertices arrive in the Rerado3D layout and are converted into shared scratch
 * vectors for Glide. Callers reach the current back end through ActiveRenderBackend, which
 * SetRenderBackend can redirect.
 */
#include "obj3d/render_backend.h"

#include <vector>

#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/glide_backend.h"
#include "obj3d/texture_table.h"

namespace {

// The pipeline's vertices as Glide vertices, and pointers to them for indexed lists.
std::vector<GlideVertex> glideVertices;
// Points into glideVertices, so it has to be refilled after each conversion: a resize may move the
// vertices.
std::vector<GlideVertex*> glidePointers;

// The result lies in the shared vector and holds only until the next call, which overwrites or
// moves it.
GlideVertex* AsGlide(const D3DTLVERTEX* v, int count) {
  glideVertices.resize(size_t(count));
  GlideVerticesFrom(v, count, glideVertices.data());
  return glideVertices.data();
}

// The renderer choice's back end.
class ChosenBackend final : public RenderBackend {
 public:
  void SelectTexture(int32_t id) override {
    if (UseGlide) BindTextureGlide(id);
    else BindTextureD3D(id);
  }
  void DrawFan(int count, D3DTLVERTEX* v) override {
    if (!UseGlide) D3DDrawPolygon(count, v);
    else if (count >= 3) GlideDrawPolygon(count, AsGlide(v, count));
  }
  void DrawIndexed(D3DTLVERTEX* v, int vertexCount, const uint16_t* indices, int indexCount) override {
    if (UseGlide) {
      GlideVertex* g = AsGlide(v, vertexCount);
      glidePointers.clear();
      for (int i = 0; i < indexCount; ++i)
        if (indices[i] < vertexCount) glidePointers.push_back(&g[indices[i]]);
      GlideDrawTriangles(vertexCount, g, int(glidePointers.size()), glidePointers.data(), 1);
      return;
    }
    // Each triangle is gathered into three adjacent vertices, as D3DDrawPolygon takes an array and
    // no indices. One or two indices left over at the end are ignored: 7 indices draw 2 triangles.
    for (int i = 0; i + 2 < indexCount; i += 3) {
      D3DTLVERTEX t[3] = {v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]};
      D3DDrawPolygon(3, t);
    }
  }
  // Glide draws no points (the star field is drawn under Rerado3D only).
  void DrawPoints(int count, D3DTLVERTEX* v) override {
    if (!UseGlide) D3DDrawPoints(count, v);
  }
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) override {
    if (UseGlide) GlideDrawLine(x1, y1, x2, y2, colour);
    else D3DDrawLine(x1, y1, x2, y2, colour);
  }
  void AlphaState(int mode) override {
    // Glide gets only on or off here, so all nonzero modes act alike.
    if (UseGlide) GlideAlphaState(mode != 0);
    else D3DAlphaState(mode);
  }
  void DepthMode(int mode) override {
    if (UseGlide) GlideZmode(mode);
    else D3DZmode(mode);
  }
  void ColorKey(int on) override {
    if (UseGlide) GlideColorKey(on);
    else D3DColorKey(on);
  }
  void Filter(int on) override {
    if (UseGlide) GlideFilter(on);
    else D3DFilter(on);
  }
  // The fog flag is shared by both back ends.
  int FogFlag() override { return D3DFogFlag(); }
  void SetFogFlag(int flag) override { D3DEnableFog(flag); }
  void FogState(int on) override {
    if (UseGlide) GlideFogEnable(on != 0);
    else D3DSetFogEnable(on);
  }
  void LineState(int on) override {
    if (UseGlide) GlideLineState(on);
    else D3DLineState(on);
  }
  int TextureMode() override { return UseGlide ? 0 : D3DGetTextureMode(); }

  // Under Glide a panel's texture is an 8-bit Glide texture (no blits there).
  int CreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int blit,
                    const char* sourceFile, int sourceLine) override {
    // The blit request and the source position are dropped on this path.
    if (UseGlide) return GlideCreateTexture(pixels, width, height, palette768, 0);
    return D3DCreateTexture(pixels, width, height, palette768, 1, 0, blit, sourceFile, sourceLine);
  }
  int LockTexture(int slot, void** pixels, int* pitch) override {
    if (!UseGlide) return D3DLockTexture(slot, pixels, pitch);
    // Glide hands back a byte pointer, so a typed local receives it before it is passed on as
    // void*. A null pixels argument skips only that copy.
    uint8_t* bytes = nullptr;
    const int ok = GlideLockTexture(slot, &bytes, pitch);
    if (pixels) *pixels = bytes;
    return ok;
  }
  int UnlockTexture(int slot) override { return UseGlide ? GlideUnlockTexture(slot) : D3DUnlockTexture(slot); }
  void SetTextureSlot(int slot) override {
    if (UseGlide) GlideSetTexture(slot);
    else D3DSetTexture(slot);
  }
  // Screen polygons come with their texture coordinates in Glide's units already.
  void DrawPolygon(int count, D3DTLVERTEX* v) override {
    if (!UseGlide) return D3DDrawPolygon(count, v);
    if (count < 3) return;
    GlideVertex* g = AsGlide(v, count);
    for (int i = 0; i < count; ++i) {
      // Replaces the converted coordinates with the caller's own, multiplied by rhw because Glide
      // interpolates s/w and t/w: tu 128 with rhw 0.5 gives sow 64.
      g[i].tmu[0].sow = v[i].tu * v[i].rhw;
      g[i].tmu[0].tow = v[i].tv * v[i].rhw;
    }
    GlideDrawPolygon(count, g);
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
  // The locals let a caller pass null for either result. The leading :: below selects the free
  // function; without it the member would call itself.
  float s = 256.0f, t = 256.0f;
  ::TextureAspectScale(width, height, &s, &t);
  if (u) *u = s;
  if (v) *v = t;
}

RenderBackend& ActiveRenderBackend() { return *active; }
// The back end is not owned and must stay alive until it is replaced. Falling back to chosen keeps
// active from ever being null.
void SetRenderBackend(RenderBackend* backend) { active = backend ? backend : &chosen; }
