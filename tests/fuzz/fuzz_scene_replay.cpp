// fuzz-libs: rerado_core game obj3d platform_rerado platform_win32 qpkapi_mp
// A scene log played back onto a small software device.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "obj3d/d3d_backend.h"
#include "platform/rerado/config.h"
#include "qpkapilib/qpkapi.h"
#include "rerado/scene_replay.h"

namespace {

struct Device {
  Device() {
    ReradoDrawCreate(nullptr, &draw, nullptr);
    draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = d.dwHeight = 64;
    d.ddpfPixelFormat = platform::rerado::Format565();
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
    draw->CreateSurface(&d, &back, nullptr);
    draw->QueryInterface(IID_IRerado3D2, reinterpret_cast<void**>(&d3d));
    d3d->CreateDevice(platform::rerado::Config().drivers[1].guid, back, &device);
    d3d->CreateViewport(&viewport, nullptr);
    device->AddViewport(viewport);
    D3DAttachViewport(draw, d3d, device, viewport, 0, 0, 64, 64);
    QPKAPI::Init(20, 1);
  }
  IReradoDraw* draw = nullptr;
  IReradoDrawSurface* back = nullptr;
  IRerado3D2* d3d = nullptr;
  IRerado3DDevice2* device = nullptr;
  IRerado3DViewport2* viewport = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device rig;
  // The log goes to a file in the current directory, found through the logged directory.
  FILE* f = std::fopen("fuzz_scene.txt", "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
  D3DReplayScene("fuzz_scene.txt");
  return 0;
}
