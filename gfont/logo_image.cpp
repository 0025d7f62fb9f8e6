#include "gfont/logo_image.h"

#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/texture_table.h"

LogoImage Logo;

bool LogoImage::Load(const char* name) {
  loaded = LoadTextureDatabase(name);
  if (loaded) textureId = TextureIdByName(name);
  return loaded;
}

bool LogoImage::Draw(float x1, float y1, float x2, float y2, int /*glideIndexOffset*/) {
  if (!loaded) return false;
  if (UseGlide) return false;  // the Glide back end cannot draw polygons yet
  D3DTLVERTEX v[4];
  const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    v[i].sx = xs[i];
    v[i].sy = ys[i];
    v[i].sz = 1.0f;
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
