/*
 * Loads one texture by name and draws it as a flat screen quad through whichever renderer is
 * active. Load must succeed before Draw does anything: it sets loaded and the textureId that Draw
 * binds.
 */
#include "gfont/logo_image.h"

#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/glide_backend.h"
#include "obj3d/texture_table.h"

LogoImage Logo;

bool LogoImage::Load(const char* name) {
  loaded = LoadTextureDatabase(name);
  if (loaded) textureId = TextureIdByName(name);
  return loaded;
}

bool LogoImage::Draw(float x1, float y1, float x2, float y2, int glideIndexOffset) {
  if (!loaded) return false;
  const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  if (UseGlide) {
    // White and opaque, the whole texture at Glide's 0..256.
    GlideVertex g[4] = {};
    for (int i = 0; i < 4; ++i) {
      g[i].x = xs[i];
      g[i].y = ys[i];
      g[i].r = g[i].g = g[i].b = g[i].a = 255.0f;
      g[i].oow = 1.0f;
      g[i].tmu[0].sow = us[i] * 256.0f;
      g[i].tmu[0].tow = vs[i] * 256.0f;
      g[i].tmu[0].oow = 1.0f;
    }
    // The offset moves only the Glide index; the Direct3D branch binds textureId unchanged.
    BindTextureGlide(textureId + glideIndexOffset);
    GlideDrawPolygon(4, g);
    return true;
  }
  D3DTLVERTEX v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].sx = xs[i];
    v[i].sy = ys[i];
    v[i].sz = 1.0f;
    // An rhw of 1 at all four corners keeps the texture mapping free of perspective.
    v[i].rhw = 1.0f;
    v[i].color = 0x00FFFFFF;
    v[i].specular = 0;
    v[i].tu = us[i];
    v[i].tv = vs[i];
  }
  BindTextureD3D(textureId);
  D3DDrawPolygon(4, v);
  return true;
}
