/*
 * Turns a frame number into a texture id and a texture rectangle, and keeps four vertex colours
 * beside them. Setup, reached directly or through Load and LoadNamed, stores the sheet layout and
 * the steps that SetFrame calculates with; before it has run, SetFrame returns false. Load and
 * LoadNamed also keep the texture name, from which Relink looks the base id up again. The ambient
 * light values and the table of shared colour records are separate, program-wide state.
 */
#include "obj3d/anim_texture.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "inc/render_globals.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/texture_table.h"

ColorRGBA AmbientBaseLight;
float AmbientFactors[3] = {1.0f, 1.0f, 1.0f};

// colorPointers aim into this same object, so copying has to stay deleted: a copied pointer would
// still lead to the other object's colours.
AnimTexture::AnimTexture() {
  for (int i = 0; i < 4; ++i) colorPointers[i] = &colors[i];
  SetColor(0xFFFFFF);
}

void AnimTexture::Load(const char* textureName, int width, int height, int cellW, int cellH, int start, int frames,
                       int perFrame, uint32_t colour) {
  name = textureName ? textureName : "";
  Setup(TextureIdByName(name.c_str()), width, height, cellW, cellH, start, frames, perFrame, colour);
}

void AnimTexture::Setup(int textureId, int width, int height, int cellW, int cellH, int start, int frames,
                        int perFrame, uint32_t colour) {
  u0 = v0 = 0;
  currentColor = 0xFFFFFFFFu;
  active = 1;
  setUp = 1;
  SetColor(colour);
  baseId = textureId;
  frameCount = frames;
  halfFrameCount = frames / 2;
  startFrame = start;
  textureWidth = width;
  textureHeight = height;
  cellWidth = cellW;
  cellHeight = cellH;
  // Whole cells only: a 256 wide texture with 64 wide cells has 4 columns. A zero cell size gives
  // 0, which SetFrame refuses for a sheet.
  columns = cellW > 0 ? width / cellW : 0;
  rows = cellH > 0 ? height / cellH : 0;
  framesPerTexture = columns * rows;
  inverseWidth = width > 0 ? 1.0f / float(width) : 0.0f;
  inverseHeight = height > 0 ? 1.0f / float(height) : 0.0f;
  uStep = float(cellW) * inverseWidth;
  vStep = float(cellH) * inverseHeight;
  onePerFrame = perFrame ? 1 : 0;
}

void AnimTexture::LoadNamed(const char* textureName) {
  name = textureName ? textureName : "";
  int frames = 0, width = 0, height = 0;
  const int id = TextureIdByName(name.c_str(), &frames, &width, &height);
  if (frames == 0) {
    char message[300];
    std::snprintf(message, sizeof message, "Failed to locate texture '%s'", name.c_str());
    FatalShutdown(message);
    return;
  }
  Setup(id, width, height, width, height, 0, frames, 1, 0xffc0c0c0u);
}

bool AnimTexture::SetFrame(int n, int mode, int flip) {
  if (!setUp || frameCount <= 0) return false;
  if (mode == 0) {
    if (n >= frameCount) {
      active = 0;
      return false;
    }
  } else if (mode == 1) {
    n %= frameCount;
  } else if (mode == 2) {
    n %= frameCount;
    // Folds the second half back: with 8 frames the half is 4, so 5 becomes 3 and 7 becomes 1.
    if (n > halfFrameCount) n = 2 * halfFrameCount - n;
  }
  n += startFrame;
  currentFrame = n;
  if (onePerFrame) {
    currentTextureId = baseId + n;
    u0 = v0 = 0;
    u1 = v1 = 0.999f;
    if (flip == 1) std::swap(u0, u1);
    else if (flip == 2) std::swap(v0, v1);
    else if (flip == 3) {
      std::swap(u0, v0);
      std::swap(u1, v1);
    }
  } else {
    if (framesPerTexture <= 0 || columns <= 0) return false;
    // With 64 by 64 cells on a 256 by 128 texture, frame 13 is cell 5 of the second texture, so u0
    // is 0.25 and v0 is 0.5.
    currentTextureId = baseId + n / framesPerTexture;
    n %= framesPerTexture;
    u0 = float((n % columns) * cellWidth) * inverseWidth;
    u1 = u0 + uStep;
    v0 = float((n / columns) * cellHeight) * inverseHeight;
    v1 = v0 + vStep;
    if (verticalFlip) {
      v0 = 0.999f - v0;
      v1 = 0.999f - v1;
    }
  }
  // Under Glide too the rectangle stays 0..1: the Glide back end scales every texture
  // coordinate to its texture when it makes the Glide vertex.
  active = 1;
  return true;
}

void AnimTexture::SetColor(uint32_t argb) {
  if (argb == currentColor) return;
  currentColor = argb;
  for (ColorRGBA& c : colors) c.SetPacked(argb);
}

void AnimTexture::SetLoopLength(int n) {
  onePerFrame = 1;
  frameCount = n;
}

void AnimTexture::Relink() { baseId = TextureIdByName(name.c_str()); }

void SetAmbientColor(uint32_t rgb) {
  AmbientBaseLight.r = AmbientBaseLight.g = AmbientBaseLight.b = 40.0f;
  AmbientFactors[0] = float((rgb >> 16) & 0xFF) / 128.0f;
  AmbientFactors[1] = float((rgb >> 8) & 0xFF) / 128.0f;
  AmbientFactors[2] = float(rgb & 0xFF) / 128.0f;
}

// The table is allocated once and never grows, so returned pointers stay valid. Only packed is
// compared, so the first record stored with a given word serves all later callers.
ColorRGBA* InternColorRecord(const ColorRGBA& record) {
  static std::unique_ptr<ColorRGBA[]> table;
  static int count = 0;
  if (!table) table.reset(new ColorRGBA[kColorRecordTableSize]);
  for (int i = 0; i < count; ++i)
    if (table[i].packed == record.packed) return &table[i];
  if (count >= kColorRecordTableSize) {
    FatalShutdown("Colour record table full");
    return nullptr;
  }
  table[count] = record;
  return &table[count++];
}
