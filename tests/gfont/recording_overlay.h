// A render back end that records the HUD's texture, state and drawing calls and keeps each
// texture's pixels in memory laid out as the chosen path would (8-bit or 16-bit, padded rows).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "obj3d/render_backend.h"

namespace hudtest {

// One texture as CreateTexture made it. Rows start pitch bytes apart, so pixel access must step by
// pitch and not by width. The locked count goes up with each successful lock and down with each
// accepted unlock, so it is 0 again once the two are balanced.
struct Texture {
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes
  int locked = 0;
  std::vector<uint8_t> memory;
  std::vector<uint8_t> palette;
};

// The constructor makes the object the current back end and the destructor sets none, not the one
// before it. Two overlays must therefore not overlap in lifetime: the end of either would leave
// the other unregistered.
class RecordingOverlay final : public RenderBackend {
 public:
  RecordingOverlay() { SetRenderBackend(this); }
  ~RecordingOverlay() override { SetRenderBackend(nullptr); }

  void SelectTexture(int32_t id) override { Log("select " + std::to_string(id)); }
  void DrawFan(int, D3DTLVERTEX*) override { Log("fan"); }
  void DrawIndexed(D3DTLVERTEX*, int, const uint16_t*, int) override { Log("indexed"); }
  void DrawPoints(int, D3DTLVERTEX*) override { Log("points"); }
  void DrawLine(float, float, float, float, uint32_t) override { Log("line"); }
  void AlphaState(int mode) override { Log("alpha " + std::to_string(mode)); }
  void DepthMode(int mode) override { Log("z " + std::to_string(mode)); }
  void ColorKey(int on) override { Log("key " + std::to_string(on)); }
  void Filter(int on) override { Log("filter " + std::to_string(on)); }
  // The fog and line state calls leave no entry in the log, so expected call strings do not
  // mention them.
  int FogFlag() override { return 0; }
  void SetFogFlag(int) override {}
  void FogState(int) override {}
  void LineState(int) override {}
  int TextureMode() override { return textureMode; }

  // The call is logged before failCreate is looked at, so a refused creation still shows in
  // Calls(). The slot returned is the index in textures, and palette768 must point to 768 bytes
  // because they are copied whole.
  int CreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int blit,
                    const char*, int) override {
    Log("create " + std::to_string(width) + "x" + std::to_string(height) + " blit " + std::to_string(blit));
    if (failCreate) return -1;
    Texture t;
    t.width = width;
    t.height = height;
    // For example, 64 pixels of 2 bytes with a padding of 6 give rows of 134 bytes.
    t.pitch = width * bytesPerPixel + padding;
    // The filler value lets a test tell bytes that were never written, such as the row padding,
    // from painted ones.
    t.memory.assign(static_cast<size_t>(t.pitch) * height, 0xAB);
    t.palette.assign(palette768, palette768 + 768);
    // The first contents as given (8-bit only; a 16-bit texture is repainted before it shows).
    if (bytesPerPixel == 1)
      for (int r = 0; r < height; ++r) std::memcpy(&t.memory[static_cast<size_t>(r) * t.pitch], pixels + r * width, width);
    textures.push_back(std::move(t));
    return static_cast<int>(textures.size()) - 1;
  }
  void TextureAspectScale(int width, int height, float* u, float* v) override {
    Log("aspect " + std::to_string(width) + "x" + std::to_string(height));
    RenderBackend::TextureAspectScale(width, height, u, v);
  }
  // A refused lock leaves both output values as they were and does not count.
  int LockTexture(int slot, void** pixels, int* pitch) override {
    Log("lock " + std::to_string(slot));
    if (failLock || slot < 0 || slot >= static_cast<int>(textures.size())) return 0;
    ++textures[slot].locked;
    *pixels = textures[slot].memory.data();
    *pitch = textures[slot].pitch;
    return 1;
  }
  // failLock has no effect here, and an unlock without a lock takes the count below 0.
  int UnlockTexture(int slot) override {
    Log("unlock " + std::to_string(slot));
    if (slot < 0 || slot >= static_cast<int>(textures.size())) return 0;
    --textures[slot].locked;
    return 1;
  }
  void SetTextureSlot(int slot) override { Log("texture " + std::to_string(slot)); }
  // The vertices are copied because the array belongs to the caller; each call replaces the
  // polygon before it.
  void DrawPolygon(int count, D3DTLVERTEX* v) override {
    Log("polygon " + std::to_string(count));
    polygon.assign(v, v + count);
  }
  void BlitTexture(int slot, int x, int y, int w, int h) override {
    Log("blit " + std::to_string(slot) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
        " " + std::to_string(h));
  }
  int TextureFormatClass() override { return formatClass; }
  int BlitTextureFormatClass() override { return blitClass; }

  // No calls give an empty string, which a test can compare to show that the back end was left
  // alone.
  std::string Calls() const {
    std::string out;
    for (const std::string& c : calls) out += (out.empty() ? "" : ", ") + c;
    return out;
  }
  void Log(const std::string& call) { calls.push_back(call); }

  std::vector<std::string> calls;
  std::vector<Texture> textures;
  std::vector<D3DTLVERTEX> polygon;
  int formatClass = 0;
  int blitClass = 1;
  int bytesPerPixel = 1;  // of the textures made next
  int padding = 0;        // bytes added to each texture row
  bool failCreate = false;
  bool failLock = false;
  int textureMode = 0;  // the renderer's texture mode the panels ask for
};

}  // namespace hudtest
