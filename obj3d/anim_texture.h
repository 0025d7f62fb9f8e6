// What a sprite, an effect quad or a tagged polygon shows: a texture of the texture table, as a
// sheet of equal cells or a run of whole textures played as frames, the current frame's texture
// rectangle and four vertex colours. Also the ambient light set-up and the shared colour records.
#pragma once
#include <cstdint>
#include <string>

#include "obj3d/color_rgba.h"

struct AnimTexture {
  AnimTexture();
  AnimTexture(const AnimTexture&) = delete;
  AnimTexture& operator=(const AnimTexture&) = delete;

  // base id := the id of name, then Setup.
  void Load(const char* name, int textureWidth, int textureHeight, int cellWidth, int cellHeight, int startFrame,
            int frameCount, int onePerFrame, uint32_t colour);
  void Setup(int textureId, int textureWidth, int textureHeight, int cellWidth, int cellHeight, int startFrame,
             int frameCount, int onePerFrame, uint32_t colour);
  // A run of whole textures named after name, in light grey; a missing name is a fatal stop.
  void LoadNamed(const char* name);
  // mode 0 play once, 1 loop, 2 ping-pong; flip 1 mirrors u, 2 mirrors v, 3 swaps u and v.
  // False when never set up, when a play-once animation ended, or for an empty sheet or run.
  bool SetFrame(int n, int mode, int flip);
  void SetColor(uint32_t argb);
  void SetSpecularWord(int32_t v) { specularWord = v; }
  void SetLoopLength(int n);
  void Relink();

  uint8_t active = 0;
  uint8_t setUp = 0;
  float u0 = 0, v0 = 0, u1 = 0.999f, v1 = 0.999f;
  int32_t currentFrame = 0;
  uint32_t currentColor = 0xFFFFFFFFu;
  int32_t baseId = 0;
  uint8_t verticalFlip = 0;
  int32_t specularWord = 0;
  ColorRGBA* colorPointers[4] = {};
  ColorRGBA colors[4];
  int32_t currentTextureId = 0;
  int32_t frameCount = 0, halfFrameCount = 0, startFrame = 0;
  int32_t textureWidth = 0, textureHeight = 0, cellWidth = 0, cellHeight = 0;
  int32_t columns = 0, rows = 0, framesPerTexture = 0;
  float uStep = 0, vStep = 0, inverseWidth = 0, inverseHeight = 0;
  uint8_t onePerFrame = 0;
  std::string name;
};

// The ambient light: the base light record and the per-channel factors.
extern ColorRGBA AmbientBaseLight;
extern float AmbientFactors[3];
void SetAmbientColor(uint32_t rgb);

constexpr int kColorRecordTableSize = 8000;
// The shared record with the same packed word, added on first use; a full table is a fatal stop.
ColorRGBA* InternColorRecord(const ColorRGBA& record);
