/*
 * Glow nodes come from a fixed pool and live in one active list, filled from the map's glow text,
 * by callers of AddGlow and by the edit keys. The visibility pass ages the timed nodes, projects
 * each one and traces some of them to the camera, leaving the answer in the node; drawing skips
 * nodes without that flag and paints the rest through two shared sprite objects. The pool must be
 * set up before a glow can be added, and the view before either pass. The editor's selection
 * points into the same list, so it is dropped wherever its node is released.
 */
#include "obj3d/glows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/vec3.h"
#include "obj3d/anim_texture.h"
#include "obj3d/beams.h"
#include "obj3d/effect_world_interface.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"
#include "qpkapilib/qpkapi.h"

namespace {
NodePool<GlowNode> pool;
IntrusiveList<GlowNode> active;
AnimTexture* glowSprite = nullptr;
AnimTexture* flareSprite = nullptr;
float centreX = 319.95f, centreY = 239.95f;
// The turn, 0 to 3, that decides which on-screen glows are traced in the current visibility pass.
int32_t quarter = 0;
// Runs 0 to 9 over the drawn frames; the selected glow is left out at 0, which makes it blink.
int32_t frameCounter = 0;
std::string fileName;  // the map's glow file, without ".glo"

// The editor's state.
GlowNode* selected = nullptr;
int32_t step = 1;
int32_t distance = 1000;
bool moveWith = false;
// Both offsets are relative to the camera and are measured from the selected glow when 'm' turns
// moveWith on.
int32_t heightOffset = 0;
int32_t headingOffset = 0;

// A world point on the screen: false behind the near plane.
bool Project(const Vec3i& at, GlowNode& g) {
  Vec3 v;
  v.Transform(Vec3{float(at.x), float(at.y), float(at.z)}, View.worldToView);
  // The negated >= also rejects a NaN depth; on false the node keeps its previous screen values.
  if (!(v.z >= View.nearZ)) return false;
  g.depth = v.z;
  g.w = 2.0f / v.z;
  g.screenX = g.w * v.x * View.halfWidth + View.centreX;
  g.screenY = g.w * v.y * View.halfHeight + View.centreY;
  return true;
}

// A sprite of a texture centred at a screen point, w x h pixels, turned by a 12-bit angle.
void DrawScreenSprite(const AnimTexture& t, float x, float y, float w, float h, int32_t angle) {
  const float c = TableCos(angle), s = TableSin(angle);
  const float ox[4] = {-w / 2, w / 2, w / 2, -w / 2}, oy[4] = {-h / 2, -h / 2, h / 2, h / 2};
  const float us[4] = {t.u0, t.u1, t.u1, t.u0}, vs[4] = {t.v0, t.v0, t.v1, t.v1};
  D3DTLVERTEX quad[4];
  for (int i = 0; i < 4; ++i) {
    // Each corner is its offset from the centre, rotated; all four have rhw 1, so the texture is
    // mapped without perspective.
    quad[i] = D3DTLVERTEX{x + ox[i] * c - oy[i] * s, y + ox[i] * s + oy[i] * c, 0, 1,
                          t.colors[i].packed, 0, us[i], vs[i]};
  }
  D3DTLVERTEX clipped[16];
  const int n = ClipScreenPolygon(quad, 4, clipped);
  if (n < 3) return;
  RenderBackend& b = ActiveRenderBackend();
  SelectRenderTexture(t.currentTextureId);
  b.AlphaState(1);
  b.DrawFan(n, clipped);
  b.AlphaState(0);
}

// Every glow draws through the same two sprites, so colour and frame must be set again before they
// are reused.
void SetSprite(AnimTexture& t, float a, float r, float g, float b, int frame) {
  ColorRGBA c;
  c.a = a;
  c.r = r;
  c.g = g;
  c.b = b;
  c.Repack();
  t.SetColor(c.packed);
  t.SetFrame(frame, 0, 0);
}

void DrawOneGlow(GlowNode& g) {
  SetSprite(*glowSprite, g.colour.a, g.colour.r, g.colour.g, g.colour.b, 2);
  if (!Project(g.position, g)) return;
  // Height falls with depth: w is 2 / depth, so size 1 at depth 1536 gives 76800 * 2 / 1536 = 100.
  const float h = g.size * g.w * 76800.0f;
  if (!(h > 0 && h < 1.0e6f)) return;  // nothing to see, or a size no screen can hold
  const Vec3 world{float(g.position.x), float(g.position.y), float(g.position.z)};
  DrawSprite3D(*glowSprite, world, h, 4, g.spin);
  // Flares need a height above 10 as well as the depth limit; for size 1 that means a depth below
  // 15360.
  if (!(g.depth < 30000 && h / 2 > 5)) return;
  const float k = h / 2;
  // The flares lie on the line through the glow and the screen centre. With the glow at x 119.95
  // and the centre at 319.95, dx is 200 and they fall at 219.95, 269.95 and, on the side away from
  // the centre, 19.95.
  const float dx = centreX - g.screenX, dy = centreY - g.screenY;
  SetSprite(*flareSprite, 255, k, k, k, 3);
  DrawScreenSprite(*flareSprite, g.screenX + dx * 0.5f, g.screenY + dy * 0.5f, 16, 16, g.spin);
  SetSprite(*flareSprite, 255, k, k, k, 4);
  DrawScreenSprite(*flareSprite, g.screenX + dx * 0.75f, g.screenY + dy * 0.75f, 16, 16, g.spin);
  DrawScreenSprite(*flareSprite, g.screenX - dx * 0.5f, g.screenY - dy * 0.5f, 8, 8, g.spin);
  // Brightness grows with the square of the height: 100 gives 50 * 100 / 256 = 19.5, and 200 gives
  // 78.1.
  const float streak = k * h / 256;
  SetSprite(*flareSprite, 255, streak, streak, streak, 4);
  DrawSprite3D(*flareSprite, world, 0, 6, 0);
}

Vec3i Ahead(const GlowCamera& camera, int32_t d) { return PolarOffset(camera.position, d, camera.heading); }

void ShowColour(const GlowNode& g) {
  char text[120];
  std::snprintf(text, sizeof text, "(%f,%f,%f)", double(g.colour.r), double(g.colour.g), double(g.colour.b));
  EffectWorld().DisplayMessage(text);
}

void ShowNumber(const char* format, int32_t n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  EffectWorld().DisplayMessage(text);
}

// Changes the chosen channels by d within 0 to 255, then repacks so that the packed colour agrees
// with the channels.
void AddToChannels(GlowNode& g, bool r, bool gr, bool b, float d) {
  if (r) g.colour.r = std::clamp(g.colour.r + d, 0.0f, 255.0f);
  if (gr) g.colour.g = std::clamp(g.colour.g + d, 0.0f, 255.0f);
  if (b) g.colour.b = std::clamp(g.colour.b + d, 0.0f, 255.0f);
  g.colour.Repack();
  ShowColour(g);
}

// A coordinate moved by d, held to the 32-bit range.
void Move(int32_t& v, int64_t d) {
  // The sum is taken in 64 bits, so it cannot wrap before it is clamped.
  v = static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
}

bool FiniteAll(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The upper bound is exclusive because 2147483648 is a valid float but one past the largest
// int32_t, and converting it would be undefined.
bool FitsInt32(float v) { return v >= -2147483648.0f && v < 2147483648.0f; }
}  // namespace

void InitGlows() {
  LoadTextureDatabase("glow");
  InitGlowPool();
}

// Creating the pool starts a new empty list, so the selection must be cleared too or it would
// point at a node of the old pool. The sprite objects are allocated once and only loaded again on
// later calls.
void InitGlowPool() {
  centreX = View.centreX;
  centreY = View.centreY;
  pool.Create(kGlowPoolSize);
  active = IntrusiveList<GlowNode>{};
  active.pool = &pool;
  selected = nullptr;
  moveWith = false;
  if (!glowSprite) glowSprite = new AnimTexture();
  if (!flareSprite) flareSprite = new AnimTexture();
  glowSprite->Load("glow01", 256, 128, 64, 64, 0, 8, 0, 0xFFFFFFFF);
  flareSprite->Load("glow01", 256, 128, 64, 64, 0, 8, 0, 0xFFFFFFFF);
}

// The second parameter is ignored. The new node starts invisible and marked isNew, so it is not
// drawn until a visibility pass has found it on screen and traced it.
GlowNode* AddGlow(const Vec3i& at, int32_t, const ColorRGBA& colour, float size, int32_t countDown) {
  if (!Prefs.glow || !pool.block) return nullptr;
  GlowNode* g = pool.Take();
  if (!g) return nullptr;
  g->colour = colour;
  g->size = size;
  g->countDown = countDown;
  g->position = at;
  g->isNew = 1;
  g->visible = 0;
  active.Append(g);
  return g;
}

void ClearGlows() {
  while (active.first) active.Release(active.first);
  selected = nullptr;
}

const IntrusiveList<GlowNode>& ActiveGlows() { return active; }
GlowNode* SelectedGlow() { return selected; }
int32_t GlowEditStep() { return step; }
int32_t GlowEditDistance() { return distance; }

// Spreads the ground traces over four passes by counting the on-screen glows with p. With eight on
// screen p runs 1, 2, 3, 0, 1, 2, 3, 0, so when quarter is 1 the first and fifth are traced. The
// others, and glows off screen, keep their last result.
void UpdateGlowVisibility(const GlowCamera& camera) {
  quarter = (quarter + 1) % 4;
  int32_t p = 0;
  for (GlowNode* g = active.first; g;) {
    // The successor is read first because releasing the node takes it out of the list.
    GlowNode* next = g->next;
    // Permanent glows are tested before the decrement, since their mark is -1. A count of 2 goes
    // to 1, then 0, and the third pass releases the node.
    if (g->countDown != kPermanentGlow && --g->countDown < 0) {
      if (g == selected) selected = nullptr;
      active.Release(g);
      g = next;
      continue;
    }
    if (Project(g->position, *g) && IsOnScreen(g->screenX, g->screenY)) {
      // The spin follows the screen position, so a glow turns as it moves across the view.
      g->spin = static_cast<int32_t>(2 * (g->screenX + g->screenY));
      p = (p + 1) % 4;
      // A new glow is traced at once if it is on screen in its first pass, instead of waiting for
      // its turn.
      if (p == quarter || g->isNew) g->visible = EffectWorld().GroundSegmentClear(camera.position, g->position) ? 1 : 0;
    }
    g->isNew = 0;
    g = next;
  }
  // The held glow is moved after the loop, so its new position is projected and traced in the next
  // pass.
  if (GlowEditMode && selected && moveWith) {
    const Vec3i base{camera.position.x, camera.position.y + heightOffset, camera.position.z};
    selected->position = PolarOffset(base, distance, camera.heading + headingOffset);
  }
}

void DrawGlows(const GlowCamera&) {
  frameCounter = (frameCounter + 1) % 10;
  if (!glowSprite) return;
  for (GlowNode* g = active.first; g; g = g->next) {
    if (!g->visible) continue;
    if (GlowEditMode && g == selected && frameCounter == 0) continue;
    DrawOneGlow(*g);
  }
  if (GlowEditMode && selected) {
    const Vec3 c{float(selected->position.x), float(selected->position.y), float(selected->position.z)};
    // Three lines of 400 units along x, z and y cross at the selected glow, even in frames where
    // the glow itself is not drawn.
    DrawLine3D(E_RAYHIT, 1, Vec3{c.x - 200, c.y, c.z}, Vec3{c.x + 200, c.y, c.z}, 10);
    DrawLine3D(E_RAYMISS, 1, Vec3{c.x, c.y, c.z - 200}, Vec3{c.x, c.y, c.z + 200}, 10);
    DrawLine3D(NULLTYPE, 1, Vec3{c.x, c.y - 200, c.z}, Vec3{c.x, c.y + 200, c.z}, 10);
  }
}

bool GlowEditKey(int key, const GlowCamera& camera) {
  GlowNode* g = selected;
  switch (key) {
    case ' ': {
      // Only glows closer than 655350 units can be selected; squared distances are held in doubles
      // because they would overflow 32 bits.
      double best = 655350.0 * 655350.0;
      selected = nullptr;
      for (GlowNode* n = active.first; n; n = n->next) {
        const double dx = double(n->position.x) - camera.position.x, dy = double(n->position.y) - camera.position.y,
                     dz = double(n->position.z) - camera.position.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
          best = d2;
          selected = n;
        }
      }
      if (moveWith) EffectWorld().DisplayMessage("Move With: OFF");
      moveWith = false;
      return true;
    }
    case '+': step = std::min(step + 1, 1 << 20); ShowNumber("Scale: %d", step); return true;
    // The step never drops below 1, so the plus and minus keys keep their direction.
    case '-': step = std::max(1, step - 1); ShowNumber("Scale: %d", step); return true;
    case 'p': distance = std::min(distance + 100, 1 << 30); ShowNumber("Distance: %d", distance); return true;
    case 'P': distance = std::max(100, distance - 100); ShowNumber("Distance: %d", distance); return true;
    case 'a': {
      ColorRGBA c;
      c.a = 255;
      c.r = c.g = c.b = 128;
      c.Repack();
      if (GlowNode* n = AddGlow(Ahead(camera, 2000), 0, c, 1, kPermanentGlow)) selected = n;
      return true;
    }
    case 'W': {
      const std::string path = fileName + ".glo";
      int32_t count = 0;
      for (GlowNode* n = active.first; n; n = n->next) count += n->countDown == kPermanentGlow;
      char text[400];
      std::snprintf(text, sizeof text, "WRITE %s (%d glows)", path.c_str(), count);
      EffectWorld().DisplayMessage(text);
      EffectWorld().DisplayMessage(WriteGlowFile(path.c_str(), nullptr) ? "** GLOWS SAVED" : "** FAILED TO OPEN FILE");
      return true;
    }
    case 'm':
      moveWith = !moveWith;
      if (moveWith && g) {
        // Measures where the glow already stands so that holding it does not make it jump: 300 in
        // x and 400 in z give a distance of 500. Nearer than 100 is raised to 100. With nothing
        // selected the earlier distance and offsets stay.
        const int64_t dx = int64_t(g->position.x) - camera.position.x, dz = int64_t(g->position.z) - camera.position.z;
        const double d = std::sqrt(double(dx) * dx + double(dz) * dz);
        distance = static_cast<int32_t>(std::clamp(std::lround(d), 100L, long(1 << 30)));
        heightOffset = static_cast<int32_t>(std::clamp<int64_t>(int64_t(g->position.y) - camera.position.y, INT32_MIN / 2, INT32_MAX / 2));
        headingOffset = HeadingTo(camera.position, g->position) - camera.heading;
      }
      EffectWorld().DisplayMessage(moveWith ? "Move With: ON" : "Move With: OFF");
      return true;
    default:
      break;
  }
  // The rest work on the selected glow.
  const bool needsGlow = key > 0 && key < 128 && std::strchr("rgbRGBvVsSxXyYzZchd", key) != nullptr;
  // Only keys 1 to 127 are looked up: strchr would find the terminator for 0, and would narrow a
  // larger key to a char, so 370 would pass as 'r'.
  if (!needsGlow) return false;
  // A glow key with no selection still counts as handled.
  if (!g) return true;
  const float d = float(step);
  switch (key) {
    case 'r': AddToChannels(*g, true, false, false, d); break;
    case 'g': AddToChannels(*g, false, true, false, d); break;
    case 'b': AddToChannels(*g, false, false, true, d); break;
    case 'R': AddToChannels(*g, true, false, false, -d); break;
    case 'G': AddToChannels(*g, false, true, false, -d); break;
    case 'B': AddToChannels(*g, false, false, true, -d); break;
    case 'v': AddToChannels(*g, true, true, true, d); break;
    case 'V': AddToChannels(*g, true, true, true, -d); break;
    case 's': g->size += d * 0.5f; break;
    case 'S': g->size = std::max(0.1f, g->size - d * 0.5f); break;
    case 'x': Move(g->position.x, 10 * int64_t(step)); break;
    case 'X': Move(g->position.x, -10 * int64_t(step)); break;
    case 'y': Move(g->position.y, 10 * int64_t(step)); break;
    case 'Y': Move(g->position.y, -10 * int64_t(step)); break;
    case 'z': Move(g->position.z, 10 * int64_t(step)); break;
    case 'Z': Move(g->position.z, -10 * int64_t(step)); break;
    case 'c':
      // The copy takes the colour and size but stands 2000 ahead of the camera, and becomes the
      // selection.
      if (GlowNode* n = AddGlow(Ahead(camera, 2000), 0, g->colour, g->size, kPermanentGlow)) selected = n;
      break;
    case 'h': g->position = Ahead(camera, 2000); break;
    case 'd':
      // It leaves at the next tick's visibility pass.
      g->countDown = 0;
      selected = nullptr;
      break;
  }
  return true;
}

// ---- The .glo file -------------------------------------------------------------------------

std::vector<GlowRecord> ParseGlowText(const char* data, size_t size) {
  std::vector<GlowRecord> out;
  size_t at = 0;
  // The next line, at most 99 characters kept; false at the end of the text.
  auto nextLine = [&](char* line) {
    if (at >= size) return false;
    size_t n = 0;
    while (at < size && data[at] != '\n') {
      // Characters past 99 are read but dropped, so an overlong line still counts as one line and
      // leaves room for the terminator.
      if (n < 99) line[n++] = data[at];
      ++at;
    }
    if (at < size) ++at;  // the line feed
    if (n > 0 && line[n - 1] == '\r') --n;
    line[n] = 0;
    return true;
  };
  char name[100], pos[100], col[100], sz[100];
  while (nextLine(name)) {
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (first < 0x20 || first > 0x7E) break;
    if (!nextLine(pos) || !nextLine(col) || !nextLine(sz)) break;
    float x, y, z, r, g, b, s;
    // A result of 3 proves the three numbers were read; a missing closing bracket goes unnoticed.
    if (std::sscanf(pos, "(%f,%f,%f)", &x, &y, &z) != 3) break;
    if (std::sscanf(col, "[%f,%f,%f]", &r, &g, &b) != 3) break;
    if (std::sscanf(sz, "%f", &s) != 1) break;
    // All four lines have been consumed by now, so skipping this glow leaves the next group
    // aligned. The finite test matters because %f also accepts inf and nan.
    if (!FiniteAll({x, y, z, r, g, b, s}) || !FitsInt32(x) || !FitsInt32(y) || !FitsInt32(z)) continue;
    out.push_back(GlowRecord{Vec3i{int32_t(x), int32_t(y), int32_t(z)}, r, g, b, s});
  }
  return out;
}

std::string FormatGlowText(const std::vector<GlowRecord>& glows) {
  std::string out;
  char line[640];  // room for four numbers of the widest %f form
  for (size_t i = 0; i < glows.size(); ++i) {
    const GlowRecord& g = glows[i];
    // Names are numbered by place in the list, from GlowBulb0, so a glow's name may change between
    // saves.
    std::snprintf(line, sizeof line, "GlowBulb%zu\r\n(%d,%d,%d)\r\n[%f,%f,%f]\r\n%f\r\n", i, g.position.x,
                  g.position.y, g.position.z, double(g.r), double(g.g), double(g.b), double(g.size));
    out += line;
  }
  return out;
}

int32_t LoadGlowFile(const char* name) {
  // The name is stored before the read, so 'W' has a target even when the file is missing.
  fileName = name ? name : "";
  int size = 0;
  void* data = QPKAPI::FLOAD((fileName + ".glo").c_str(), &size);
  if (!data) return 0;
  const std::vector<GlowRecord> glows = ParseGlowText(static_cast<const char*>(data), size > 0 ? size_t(size) : 0);
  std::free(data);
  int32_t added = 0;
  for (const GlowRecord& r : glows) {
    ColorRGBA c;
    c.a = 255;
    c.r = r.r;
    c.g = r.g;
    c.b = r.b;
    c.Repack();
    // Counts only glows that AddGlow accepted, so the result can be smaller than the number
    // parsed.
    added += AddGlow(r.position, 0, c, r.size, kPermanentGlow) != nullptr;
  }
  return added;
}

// The text goes to a .tmp file that takes the real name only after a complete write, so a failed
// write leaves the existing file as it was. The count is stored only on success, and written may
// be null.
bool WriteGlowFile(const char* path, int32_t* written) {
  std::vector<GlowRecord> glows;
  for (GlowNode* n = active.first; n; n = n->next) {
    if (n->countDown != kPermanentGlow) continue;  // timed impact glows are not the map's
    glows.push_back(GlowRecord{n->position, n->colour.r, n->colour.g, n->colour.b, n->size});
  }
  const std::string text = FormatGlowText(glows);
  const std::string temp = std::string(path) + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that the file is closed even after a short write; buffered bytes may
  // also fail only at that point.
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  if (written) *written = int32_t(glows.size());
  return true;
}
