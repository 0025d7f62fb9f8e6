// Glows: camera-facing light sprites in the world, the map's permanent lights from its .glo
// file and short-lived glows of impacts and shots, from a pool of 200. Their visibility over
// the ground is traced for a quarter of them each tick; near ones draw lens flares. A glow
// edit mode moves, recolours, resizes, adds, deletes and writes them from the keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "inc/math/node_pool.h"
#include "inc/math/vec3i.h"
#include "obj3d/color_rgba.h"

constexpr int32_t kGlowPoolSize = 200;
constexpr int32_t kPermanentGlow = -1;

struct GlowNode {
  GlowNode* next = nullptr;
  GlowNode* prev = nullptr;
  ColorRGBA colour;
  int32_t countDown = kPermanentGlow;
  float size = 0;
  Vec3i position;
  uint8_t isNew = 0;
  uint8_t visible = 0;
  float screenX = 0, screenY = 0, depth = 0, w = 0;
  int32_t spin = 0;
};

// The camera the glows are tested and placed against.
struct GlowCamera {
  Vec3i position;
  int32_t heading = 0;
};

// Mission load: the screen centre, the "glow" texture database, the pool and the sprites.
void InitGlows();
// The same without the texture database (its sprites then find no texture).
void InitGlowPool();
// Reads name + ".glo" and adds its glows (none when it is missing); the name is kept for the
// editor's 'W'. The number added.
int32_t LoadGlowFile(const char* name);
// A glow, or null when the preference "glow" is off or the pool is empty.
GlowNode* AddGlow(const Vec3i& at, int32_t value, const ColorRGBA& colour, float size,
                  int32_t countDown);
// Once per tick, after the view is set from the camera.
void UpdateGlowVisibility(const GlowCamera& camera);
// Once per frame, after the view is set from the camera.
void DrawGlows(const GlowCamera& camera);
// Every glow back to the pool.
void ClearGlows();
const IntrusiveList<GlowNode>& ActiveGlows();
// One key of glow edit mode; true when it was handled.
bool GlowEditKey(int key, const GlowCamera& camera);
GlowNode* SelectedGlow();
// The editor's step and move-with distance.
int32_t GlowEditStep();
int32_t GlowEditDistance();

// ---- The .glo text -----------------------------------------------------------------------------

struct GlowRecord {
  Vec3i position;
  float r = 0, g = 0, b = 0;
  float size = 0;
};
// The groups of four lines of a .glo text. Reading ends at a name line that is empty or
// starts with an unprintable character, at a line that does not parse and at the end; a
// glow whose position does not fit 32 bits (or whose numbers are not finite) is skipped.
std::vector<GlowRecord> ParseGlowText(const char* data, size_t size);
// The editor's form: "GlowBulb%d", "(%d,%d,%d)", "[%f,%f,%f]", "%f", CR LF line ends.
std::string FormatGlowText(const std::vector<GlowRecord>& glows);
// Writes the permanent glows of the list to a file; false when it cannot be written.
bool WriteGlowFile(const char* path, int32_t* written);
