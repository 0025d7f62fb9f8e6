/*
 * Reads a text log line by line and turns it into back-end calls within a single frame. POINT
 * lines fill a vertex array by index, a polygon line sets the count, and POLYOUT draws that many
 * vertices from the array's start. Other keywords are looked up in a table of state calls, and
 * those found nowhere are ignored.
 */
#include "rerado/scene_replay.h"

#include <cstdlib>
#include <strings.h>

#include "inc/config/token_file.h"
#include "obj3d/d3d_backend.h"

namespace {

constexpr int kReplayVertices = 10;

float Float(const char* text) { return std::strtof(text, nullptr); }
int Int(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }
bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

}  // namespace

void D3DReplayScene(const char* fileName) {
  TokenFile file;
  file.Open(fileName);
  D3DTLVERTEX vertices[kReplayVertices];
  int count = 0;
  int nextSlot = 0;
  D3DBeginFrame(0);
  struct StateCall {
    const char* keyword;
    void (*call)(int);
  } static const kStates[] = {{"Zmode", D3DZmode},       {"AlphaState", D3DAlphaState}, {"Filter", D3DFilter},
                              {"ColorKey", D3DColorKey}, {"CullMode", D3DCullMode},     {"SetSpecular", D3DSetSpecular}};
  // The first token count of zero or less ends the replay.
  for (int tokens; (tokens = file.NextLine()) > 0;) {
    const char* word = file.Get(0);
    if (Is(word, "polygon") && tokens == 2) {
      count = Int(file.Get(1));
    } else if (Is(word, "POINT") && tokens == 10) {
      const int i = Int(file.Get(1));
      if (i < 0 || i >= kReplayVertices) continue;
      D3DTLVERTEX& v = vertices[i];
      v.sx = Float(file.Get(2));
      v.sy = Float(file.Get(3));
      v.sz = Float(file.Get(4));
      v.rhw = Float(file.Get(5));
      // Read as 64 bits, then cut to 32, so signed and unsigned spellings agree: -1 and 4294967295
      // both become 0xFFFFFFFF.
      v.color = static_cast<uint32_t>(std::strtoll(file.Get(6), nullptr, 10));
      v.specular = static_cast<uint32_t>(std::strtoll(file.Get(7), nullptr, 10));
      v.tu = Float(file.Get(8));
      v.tv = Float(file.Get(9));
    } else if (Is(word, "POLYOUT")) {
      // Only counts the vertex buffer holds are drawn.
      if (count >= 1 && count <= kReplayVertices) D3DDrawPolygon(count, vertices);
    } else if (Is(word, "TextureState")) {
      D3DFrameHook();
    } else if (Is(word, "SetTexture") && tokens >= 2) {
      // Only -1 is taken from the log as it stands. Any other number is replaced: slot 4 while the
      // alpha state is nonzero, otherwise slots 0 to 3 in turn.
      if (Int(file.Get(1)) == -1) {
        D3DSetTexture(-1);
      } else if (D3DLastAlphaState() != 0) {
        D3DSetTexture(4);
      } else {
        D3DSetTexture(nextSlot);
        nextSlot = (nextSlot + 1) % 4;
      }
    } else if (tokens >= 2) {
      for (const StateCall& s : kStates)
        if (Is(word, s.keyword)) s.call(Int(file.Get(1)));
    }
  }
  D3DEndFrame();
}
