// A software Rerado3D device on a 64 x 64 back buffer, attached to the back end, for the tests
// of the back end and of the texture code above it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "obj3d/d3d_backend.h"
#include "platform/rerado/config.h"

namespace d3drig {

namespace pr = platform::rerado;

// One list shared by every rig: the constructor empties it, so it holds the lines logged since the
// latest rig began, and it stays readable after that rig is gone.
inline std::vector<std::string> logLines;

// A device on a 64 x 64 back buffer, attached to the back end.
class Rig {
 public:
  explicit Rig(bool hardware, int textureMode = 0, std::vector<DDPIXELFORMAT> formats = {}, uint64_t videoMemory = 16u << 20) {
    pr::ReradoConfig config = pr::DefaultConfig();
    config.drivers[1].hardware = hardware;
    // A 64 x 64 back buffer at two bytes a pixel takes 8192 bytes of this budget on a hardware
    // rig, so a budget of 8320 leaves 128, one 8 x 8 texture of 16 bits.
    config.videoMemoryBytes = videoMemory;
    if (!formats.empty()) config.textureFormats = formats;
    pr::SetConfig(config);
    D3DSetTextureMode(textureMode);
    // Emptied and hooked up before the attach below, whose format choice already writes log lines.
    logLines.clear();
    D3DSetLogSink([](const char* line) { logLines.push_back(line); });
    EXPECT_EQ(ReradoDrawCreate(nullptr, &draw, nullptr), DD_OK);
    draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = d.dwHeight = 64;
    d.ddpfPixelFormat = pr::Format565();
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | (hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(draw->CreateSurface(&d, &back, nullptr), DD_OK);
    EXPECT_EQ(draw->QueryInterface(IID_IRerado3D2, reinterpret_cast<void**>(&d3d)), DD_OK);
    EXPECT_EQ(d3d->CreateDevice(config.drivers[1].guid, back, &device), D3D_OK);
    d3d->CreateViewport(&viewport, nullptr);
    device->AddViewport(viewport);
    EXPECT_TRUE(D3DAttachViewport(draw, d3d, device, viewport, 0, hardware, 64, 64));
  }
  ~Rig() {
    // The back end lets go first, while the device and viewport it was given still exist.
    D3DDetach();
    viewport->Release();
    device->Release();
    d3d->Release();
    back->Release();
    draw->Release();
    D3DSetLogSink(nullptr);
    pr::ResetConfig();
  }
  DWORD State(D3DRENDERSTATETYPE s) const {
    DWORD v = 0;
    device->GetRenderState(s, &v);
    return v;
  }
  // Every texel is index 1, red in the rig's palette. Returns the slot, or -1 when the texture
  // can't be made.
  int Texture(int size = 8, int deviceOnly = 0) {
    std::vector<uint8_t> pixels(size_t(size) * size, 1);
    return D3DCreateTexture(pixels.data(), size, size, palette, 1, deviceOnly, 0, __FILE__, __LINE__);
  }

  IReradoDraw* draw = nullptr;
  IReradoDrawSurface* back = nullptr;
  IRerado3D2* d3d = nullptr;
  IRerado3DDevice2* device = nullptr;
  IRerado3DViewport2* viewport = nullptr;
  // 256 entries of three bytes: entry 0 black, entry 1 red, the rest zero.
  uint8_t palette[768] = {0, 0, 0, 255, 0, 0};
};

}  // namespace d3drig
