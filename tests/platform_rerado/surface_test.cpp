// The display object and its surfaces: video memory, lost surfaces, locks, blits and flips.
#include "platform/sdl/sdl_binding.h"
#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/rerado/config.h"
#include "platform/rerado/format_tables.h"
#include "platform/rerado/span_rasterizer.h"
#include "platform/rerado/d3d.h"
#include "platform/rerado/ddraw.h"
#include "platform/win32/present.h"

namespace pr = platform::rerado;

namespace {

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    pr::ResetConfig();
    ASSERT_EQ(ReradoDrawCreate(nullptr, &dd_, nullptr), DD_OK);
  }
  void TearDown() override {
    dd_->Release();
    pr::ResetConfig();
  }

  IReradoDrawSurface* Make(int w, int h, DWORD caps, const DDPIXELFORMAT& format, HRESULT* result = nullptr) {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    d.ddsCaps.dwCaps = caps;
    d.ddpfPixelFormat = format;
    IReradoDrawSurface* s = nullptr;
    const HRESULT r = dd_->CreateSurface(&d, &s, nullptr);
    if (result) *result = r;
    return s;
  }

  // The display object made again on a 16-bit desktop.
  void UseSixteenBitDesktop() {
    pr::ReradoConfig config = pr::DefaultConfig();
    config.desktopBits = 16;
    pr::SetConfig(config);
    IReradoDraw* sixteen = nullptr;
    ASSERT_EQ(ReradoDrawCreate(nullptr, &sixteen, nullptr), DD_OK);
    std::swap(sixteen, dd_);
    sixteen->Release();
  }

  // A window of the given size, its class registered under `className`.
  static HWND MakeWindow(const char* className, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "t", 0, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  }

  // The primary surface with one back buffer (caps added to the flipping chain's own), for the
  // display mode set; front and back stay null where either is refused.
  void MakeFlippingChain(DWORD caps, IReradoDrawSurface** front, IReradoDrawSurface** back) {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | caps;
    ASSERT_EQ(dd_->CreateSurface(&d, front, nullptr), DD_OK);
    DDSCAPS backCaps;
    backCaps.dwCaps = DDSCAPS_BACKBUFFER;
    ASSERT_EQ((*front)->GetAttachedSurface(&backCaps, back), DD_OK);
  }

  // A window of the given size with the desktop's front surface, shared as a windowed program
  // shares it (DDSCL_NORMAL); the window class is registered under `className`.
  void OpenWindowedFront(const char* className, int width, int height, HWND* window, IReradoDrawSurface** front) {
    *window = MakeWindow(className, width, height);
    ASSERT_NE(*window, nullptr);
    ASSERT_EQ(dd_->SetCooperativeLevel(*window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd_->CreateSurface(&d, front, nullptr), DD_OK);
  }

  // The first frame presented while `present` runs, saved to `file` (QUARN_SAVE_FRAME) and read
  // back; the file is removed.
  static void FirstPresentedFrame(const std::string& file, const std::function<void()>& present,
                                  std::vector<uint32_t>* shown, int* w, int* h) {
    ::setenv("QUARN_SAVE_FRAME", ("1:" + file).c_str(), 1);
    platform::ResetPresentedFrames();
    present();
    ::unsetenv("QUARN_SAVE_FRAME");
    ASSERT_TRUE(platform::ReadPng(file, shown, w, h));
    std::remove(file.c_str());
  }

  IReradoDraw* dd_ = nullptr;
};

TEST_F(Display, VideoMemoryIsFiniteAndComesBackOnRelease) {
  pr::ReradoConfig config = pr::DefaultConfig();
  config.videoMemoryBytes = 100 * 100 * 2 * 2 + 10;
  pr::SetConfig(config);
  IReradoDraw* small = nullptr;
  ASSERT_EQ(ReradoDrawCreate(nullptr, &small, nullptr), DD_OK);
  std::swap(small, dd_);
  HRESULT r;
  IReradoDrawSurface* a = Make(100, 100, DDSCAPS_VIDEOMEMORY, pr::Format565(), &r);
  IReradoDrawSurface* b = Make(100, 100, DDSCAPS_VIDEOMEMORY, pr::Format565(), &r);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(dd_->VideoMemoryFree(), 10u);
  EXPECT_EQ(Make(100, 100, DDSCAPS_VIDEOMEMORY, pr::Format565(), &r), nullptr);
  EXPECT_EQ(r, DDERR_OUTOFVIDEOMEMORY);
  // A surface that asks for no memory kind lands in system memory when video memory is full.
  IReradoDrawSurface* c = Make(100, 100, DDSCAPS_OFFSCREENPLAIN, pr::Format565(), &r);
  ASSERT_NE(c, nullptr);
  DDSURFACEDESC d;
  c->GetSurfaceDesc(&d);
  EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  a->Release();
  EXPECT_EQ(dd_->VideoMemoryFree(), 100u * 100 * 2 + 10);
  b->Release();
  c->Release();
  std::swap(small, dd_);
  small->Release();
}

TEST_F(Display, LostSurfacesRefuseWorkUntilRestored) {
  IReradoDrawSurface* video = Make(8, 8, DDSCAPS_VIDEOMEMORY, pr::Format565());
  IReradoDrawSurface* system = Make(8, 8, DDSCAPS_SYSTEMMEMORY, pr::Format565());
  pr::LoseSurfaces();
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  DDSURFACEDESC d;
  EXPECT_EQ(video->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  DDBLTFX fx;
  EXPECT_EQ(video->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
  EXPECT_EQ(system->Blt(nullptr, video, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(video->IsLost(), DD_OK);
  EXPECT_EQ(video->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  video->Unlock(nullptr);
  video->Release();
  system->Release();
}

TEST_F(Display, LocksAreExclusiveAndCanBeMadeToFail) {
  IReradoDrawSurface* s = Make(4, 4, DDSCAPS_SYSTEMMEMORY, pr::Format565());
  DDSURFACEDESC d;
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 8);
  EXPECT_NE(d.lpSurface, nullptr);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  pr::FailNextLocks(2);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  s->Unlock(nullptr);
  s->Release();
}

// Channel widening and narrowing as the blits and the rasteriser use them.
uint32_t Widen(uint32_t v, int bits) { return v * 255 / ((1u << bits) - 1); }

TEST_F(Display, BltFillsCopiesWithKeyConvertsAndStretches) {
  IReradoDrawSurface* dst = Make(8, 4, DDSCAPS_SYSTEMMEMORY, pr::Format565());
  IReradoDrawSurface* src = Make(2, 2, DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE, pr::Format1555());
  DDBLTFX fx;
  fx.dwFillColor = 0x07E0;  // green in 565
  ASSERT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(dst->PixelArgb(7, 3), 0xFF00FF00u);
  // Source texels: 0 (the key), red, blue, white in 1555.
  DDSURFACEDESC d;
  ASSERT_EQ(src->Lock(nullptr, &d, 0, nullptr), DD_OK);
  auto* p = static_cast<uint16_t*>(d.lpSurface);
  const int stride = d.lPitch / 2;
  p[0] = 0x0000, p[1] = 0xFC00, p[stride] = 0x801F, p[stride + 1] = 0x7FFF;
  src->Unlock(nullptr);
  DDCOLORKEY key;
  src->SetColorKey(DDCKEY_SRCBLT, &key);
  RECT destRect{0, 0, 4, 4};  // stretched 2x
  ASSERT_EQ(dst->Blt(&destRect, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(dst->PixelArgb(1, 1), 0xFF00FF00u) << "keyed texel left the fill";
  EXPECT_EQ(dst->PixelArgb(2, 0), 0xFFFF0000u);
  EXPECT_EQ(dst->PixelArgb(0, 3), 0xFF0000FFu);
  // 5-bit white 31 widens to 255 and packs as 565 white.
  const uint32_t w5 = Widen(31, 5);
  EXPECT_EQ(dst->PixelArgb(3, 3), 0xFF000000u | (w5 << 16) | (w5 << 8) | w5);
  EXPECT_EQ(dst->PixelArgb(4, 0), 0xFF00FF00u) << "outside the destination rectangle";
  // A fill of a rectangle reaches its edges and nothing beyond.
  RECT part{5, 1, 7, 3};
  fx.dwFillColor = 0x001F;  // blue
  ASSERT_EQ(dst->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x)
      EXPECT_EQ(dst->PixelArgb(x, y), x >= 5 && x < 7 && y >= 1 && y < 3 ? 0xFF0000FFu : 0xFF00FF00u) << x << "," << y;
  src->Release();
  dst->Release();
}

// Copies at one to one between surfaces of one format (8, 16 and 32 bits): a keyed source
// leaves the destination where its pixels match the key, a key wider than the pixels matches
// none, a destination rectangle reaching past the surface is cut, and a copy within one surface
// reads the pixels as they were before it.
TEST_F(Display, OneToOneCopiesKeepKeysClipsAndOverlaps) {
  struct Case {
    DDPIXELFORMAT format;
    int bytes;
  };
  const Case cases[] = {{pr::Format8Palettized(), 1}, {pr::Format565(), 2}, {pr::Format8888(), 4}};
  for (const Case& c : cases) {
    constexpr int kW = 6, kH = 4;
    auto raw = [&](IReradoDrawSurface* s) {
      DDSURFACEDESC d;
      EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
      std::vector<uint32_t> v(kW * kH);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          uint32_t p = 0;
          std::memcpy(&p, static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * c.bytes, size_t(c.bytes));
          v[size_t(y * kW + x)] = p;
        }
      s->Unlock(nullptr);
      return v;
    };
    auto paint = [&](IReradoDrawSurface* s, uint32_t seed) {
      DDSURFACEDESC d;
      ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const uint32_t p = (seed + uint32_t(y * kW + x) * 0x01030507u) & (c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1);
          std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * c.bytes, &p, size_t(c.bytes));
        }
      s->Unlock(nullptr);
    };
    IReradoDrawSurface* src = Make(kW, kH, DDSCAPS_SYSTEMMEMORY, c.format);
    IReradoDrawSurface* dst = Make(kW, kH, DDSCAPS_SYSTEMMEMORY, c.format);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    paint(src, 11);
    const std::vector<uint32_t> source = raw(src);
    const uint32_t narrowKey = source[size_t(1 * kW + 2)];  // one of the copied pixels
    const uint64_t tooWide = uint64_t(1) << (8 * c.bytes);
    // Past the right and bottom edges, and past the left and top ones.
    const RECT from{1, 0, 5, 3}, places[] = {{3, 2, 7, 5}, {-2, -1, 2, 2}};
    for (RECT to : places)
      for (uint64_t key : {uint64_t(narrowKey), tooWide | narrowKey}) {
        if (key > 0xFFFFFFFFu) continue;  // 32-bit pixels: every key fits
        paint(dst, 99);
        const std::vector<uint32_t> before = raw(dst);
        DDCOLORKEY ck;
        ck.dwColorSpaceLowValue = ck.dwColorSpaceHighValue = DWORD(key);
        ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
        RECT sourceRect = from;
        ASSERT_EQ(dst->Blt(&to, src, &sourceRect, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
        const std::vector<uint32_t> after = raw(dst);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            uint32_t expected = before[size_t(y * kW + x)];
            if (x >= to.left && x < to.right && y >= to.top && y < to.bottom) {
              const uint32_t s = source[size_t((y - to.top + from.top) * kW + (x - to.left + from.left))];
              if (s != key) expected = s;
            }
            EXPECT_EQ(after[size_t(y * kW + x)], expected)
                << c.bytes << " bytes, key " << key << ", to " << to.left << "," << to.top << ", at " << x << "," << y;
          }
      }
    // Within one surface, overlapping: the copy reads the pixels as they were.
    paint(dst, 5);
    const std::vector<uint32_t> before = raw(dst);
    RECT within{0, 0, 4, 3}, moved{1, 1, 5, 4};
    ASSERT_EQ(dst->Blt(&moved, dst, &within, DDBLT_WAIT, nullptr), DD_OK);
    const std::vector<uint32_t> after = raw(dst);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
        EXPECT_EQ(after[size_t(y * kW + x)], inside ? before[size_t((y - 1) * kW + x - 1)] : before[size_t(y * kW + x)])
            << c.bytes << " bytes, overlap at " << x << "," << y;
      }
    src->Release();
    dst->Release();
  }
}

// A colour fill of a rectangle writes the whole value into each of its pixels and nothing beyond,
// whether the value's bytes are all alike (filled byte by byte) or not, on 16 and 32-bit surfaces.
TEST_F(Display, RectangleFillsWriteTheWholeValueOnlyInside) {
  const struct {
    DDPIXELFORMAT format;
    int bytes;
    uint32_t value;
  } cases[] = {{pr::Format565(), 2, 0x0000}, {pr::Format565(), 2, 0xFFFF}, {pr::Format565(), 2, 0x4242},
               {pr::Format565(), 2, 0x4243}, {pr::Format565(), 2, 0x0042}, {pr::Format8888(), 4, 0x00000000},
               {pr::Format8888(), 4, 0x42424242}, {pr::Format8888(), 4, 0x00424242}, {pr::Format8888(), 4, 0x42420000}};
  for (const auto& c : cases) {
    IReradoDrawSurface* s = Make(7, 4, DDSCAPS_SYSTEMMEMORY, c.format);
    ASSERT_NE(s, nullptr);
    const uint32_t before = c.bytes == 2 ? 0x1357u : 0x13579BDFu;
    DDBLTFX fx;
    fx.dwFillColor = before;
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    RECT part{2, 1, 6, 3};
    fx.dwFillColor = c.value;
    ASSERT_EQ(s->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    DDSURFACEDESC d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x) {
        const uint8_t* at = static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch + x * c.bytes;
        const uint32_t raw = c.bytes == 2 ? uint32_t(at[0] | at[1] << 8) : uint32_t(at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24);
        const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
        EXPECT_EQ(raw, inside ? c.value : before) << std::hex << c.value << std::dec << " at " << x << "," << y;
      }
    s->Unlock(nullptr);
    s->Release();
  }
}

TEST_F(Display, DepthFillAndAttachedZBuffer) {
  IReradoDrawSurface* colour = Make(4, 4, DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE, pr::Format565());
  DDSURFACEDESC zd;
  zd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
  zd.dwWidth = zd.dwHeight = 4;
  zd.dwZBufferBitDepth = 16;
  zd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  IReradoDrawSurface* z = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&zd, &z, nullptr), DD_OK);
  ASSERT_EQ(colour->AddAttachedSurface(z), DD_OK);
  EXPECT_EQ(colour->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
  DDBLTFX fx;
  fx.dwFillDepth = 0x1234;
  EXPECT_EQ(colour->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL, &fx), DDERR_INVALIDPARAMS);
  ASSERT_EQ(z->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(colour->Target().z[5], 0x1234);
  z->Release();
  colour->Release();
}

TEST_F(Display, FullScreenFlipSwapsAndPresents) {
  HWND window = MakeWindow("FlipTest", 64, 48);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(dd_->SetDisplayMode(641, 480, 16), DDERR_INVALIDMODE);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16), DD_OK);
  IReradoDrawSurface *front = nullptr, *back = nullptr;
  MakeFlippingChain(DDSCAPS_3DDEVICE, &front, &back);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 640);
  EXPECT_EQ(back->height(), 480);
  DDBLTFX fx;
  fx.dwFillColor = 0xF800;
  back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  const int before = platform::PresentedFrames();
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(platform::PresentedFrames(), before + 1);
  EXPECT_EQ(front->PixelArgb(10, 10), 0xFFFF0000u);
  pr::LoseSurfaces();
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  front->Restore();
  EXPECT_EQ(back->IsLost(), DD_OK) << "restoring the front restores its chain";
  back->Release();
  front->Release();
  dd_->RestoreDisplayMode();
  DestroyWindow(window);
  UnregisterClassA("FlipTest", nullptr);
}

TEST_F(Display, EnumerationFollowsTheConfiguration) {
  int modes = 0;
  dd_->EnumDisplayModes(0, nullptr, &modes, [](DDSURFACEDESC*, void* c) -> HRESULT {
    ++*static_cast<int*>(c);
    return DDENUMRET_OK;
  });
  EXPECT_EQ(modes, int(pr::Config().modes.size()));
  IRerado3D2* d3d = nullptr;
  ASSERT_EQ(dd_->QueryInterface(IID_IRerado3D2, reinterpret_cast<void**>(&d3d)), DD_OK);
  std::vector<std::pair<std::string, DWORD>> seen;
  d3d->EnumDevices(
      [](GUID*, const char*, const char* name, D3DDEVICEDESC* hw, D3DDEVICEDESC* hel, void* c) -> HRESULT {
        static_cast<std::vector<std::pair<std::string, DWORD>>*>(c)->push_back(
            {name, hw->dcmColorModel ? hw->dcmColorModel : hel->dcmColorModel + 100});
        return DDENUMRET_OK;
      },
      &seen);
  ASSERT_EQ(seen.size(), 2u) << "two software devices";
  EXPECT_EQ(seen[0].second, 100 + D3DCOLOR_MONO);
  EXPECT_EQ(seen[1].second, 100 + D3DCOLOR_RGB);
  d3d->Release();
}

}  // namespace

// A blit into part of the front surface shows the whole screen, the blitted part in its place:
// not the part alone stretched over the window.
TEST_F(Display, ABlitIntoPartOfTheScreenPresentsTheWholeScreen) {
  HWND window = MakeWindow("PartBlitTest", 64, 48);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16), DD_OK);
  DDSURFACEDESC d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IReradoDrawSurface* front = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&d, &front, nullptr), DD_OK);
  IReradoDrawSurface* red = Make(8, 4, DDSCAPS_OFFSCREENPLAIN, pr::Format565());
  ASSERT_NE(red, nullptr);
  DDBLTFX fx;
  fx.dwFillColor = 0xF800;
  ASSERT_EQ(red->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);

  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  FirstPresentedFrame("part_blit.png", [&] {
    RECT to{100, 50, 108, 54};
    ASSERT_EQ(front->Blt(&to, red, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  }, &shown, &w, &h);
  if (HasFatalFailure()) return;
  EXPECT_EQ(platform::PresentedFrames(), 1);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  EXPECT_EQ(shown[50 * 640 + 100], 0xFF0000u);
  EXPECT_EQ(shown[53 * 640 + 107], 0xFF0000u);
  EXPECT_EQ(shown[54 * 640 + 107], 0u);
  EXPECT_EQ(shown[0], 0u);
  red->Release();
  front->Release();
  dd_->RestoreDisplayMode();
  DestroyWindow(window);
  UnregisterClassA("PartBlitTest", nullptr);
}

// A 16-bit desktop is shown through its colour table two pixels at a time: a window of odd width
// still gets its last column, and nothing spills past it.
TEST_F(Display, A16BitDesktopShowsEveryColumnOfAnOddWidthWindow) {
  UseSixteenBitDesktop();
  if (HasFatalFailure()) return;
  for (int width : {9, 63, 64}) {
    SCOPED_TRACE(width);
    HWND window = nullptr;
    IReradoDrawSurface* front = nullptr;
    OpenWindowedFront("OddWidthTest", width, 48, &window, &front);
    if (HasFatalFailure()) return;
    IReradoDrawSurface* red = Make(8, 4, DDSCAPS_OFFSCREENPLAIN, pr::Format565());
    ASSERT_NE(red, nullptr);
    DDBLTFX fx;
    fx.dwFillColor = 0xF800;
    ASSERT_EQ(red->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    // Black first, so that only the red part differs.
    fx.dwFillColor = 0;
    ASSERT_EQ(front->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    FirstPresentedFrame("odd_width.png", [&] {
      RECT to{width - 8, 20, width, 24};
      ASSERT_EQ(front->Blt(&to, red, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    }, &shown, &w, &h);
    if (HasFatalFailure()) return;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, 48);
    EXPECT_EQ(shown[20 * width + width - 1], 0xFF0000u);
    EXPECT_EQ(shown[23 * width + width - 8], 0xFF0000u);
    EXPECT_EQ(shown[20 * width + width - 9], 0u);
    EXPECT_EQ(shown[24 * width + width - 1], 0u);
    red->Release();
    front->Release();
    DestroyWindow(window);
  }
  UnregisterClassA("OddWidthTest", nullptr);
}

// Every 16-bit pixel value of a 565 desktop reaches the window as the format's tables widen it,
// in a window whose rows are no multiple of eight pixels (the presentation takes eight at a
// time and the rest one by one).
TEST_F(Display, A565DesktopPresentsEveryPixelValueAsItsTablesWidenIt) {
  UseSixteenBitDesktop();
  if (HasFatalFailure()) return;
  constexpr int kW = 253, kH = 260;  // 65,780 pixels: every value once, a few twice
  HWND window = nullptr;
  IReradoDrawSurface* front = nullptr;
  OpenWindowedFront("EveryValueTest", kW, kH, &window, &front);
  if (HasFatalFailure()) return;
  DDSURFACEDESC d;
  ASSERT_EQ(front->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch)[x] = uint16_t(y * kW + x);
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  // The front surface shows on unlock.
  FirstPresentedFrame("every_value.png", [&] { ASSERT_EQ(front->Unlock(nullptr), DD_OK); }, &shown, &w, &h);
  if (HasFatalFailure()) return;
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  const pr::FormatTables& tables = pr::TablesFor(pr::PixelCodec(pr::Format565()));
  EXPECT_TRUE(tables.widened565);  // the eight-at-a-time path is the one tested
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(shown[size_t(i)], tables.DecodeRgb(uint32_t(i) & 0xFFFF)) << "pixel value " << (i & 0xFFFF);
  EXPECT_EQ(shown[0xFFFF], 0xFFFFFFu);
  EXPECT_EQ(shown[0x8410], 0x838183u);  // 16 of 31 and 32 of 63: 131 and 129, truncated
  front->Release();
  DestroyWindow(window);
  UnregisterClassA("EveryValueTest", nullptr);
}

// A window shares the desktop's front surface: it shows the part at its own origin, of its own
// size, one to one, not the whole desktop squeezed into the window.
TEST_F(Display, AWindowShowsItsOwnPartOfTheDesktopSurface) {
  HWND window = nullptr;
  IReradoDrawSurface* front = nullptr;
  OpenWindowedFront("WindowPartTest", 64, 48, &window, &front);
  if (HasFatalFailure()) return;
  ASSERT_GT(front->width(), 64);
  IReradoDrawSurface* red = Make(8, 4, DDSCAPS_OFFSCREENPLAIN, pr::Format565());
  ASSERT_NE(red, nullptr);
  DDBLTFX fx;
  fx.dwFillColor = 0xF800;
  ASSERT_EQ(red->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);

  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  FirstPresentedFrame("window_part.png", [&] {
    RECT to{10, 20, 18, 24};
    ASSERT_EQ(front->Blt(&to, red, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  }, &shown, &w, &h);
  if (HasFatalFailure()) return;
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_NE(shown[20 * 64 + 10] & 0xFF0000u, 0u);
  EXPECT_NE(shown[23 * 64 + 17] & 0xFF0000u, 0u);
  EXPECT_EQ(shown[24 * 64 + 17] & 0xFF0000u, 0u);
  red->Release();
  front->Release();
  DestroyWindow(window);
  UnregisterClassA("WindowPartTest", nullptr);
}

namespace surface_test {

// The window's pixels that do not show the front surface's pixel under their centre (the screen
// stretched over the window when their sizes differ), counted; -1 without a window surface.
long PixelsNotShowingFront(HWND window, IReradoDrawSurface* front) {
  auto* sdl = static_cast<SDL_Window*>(platform::PresentationWindow(window));
  SDL_Surface* shown = sdl ? SDL_GetWindowSurface(sdl) : nullptr;
  if (!shown || shown->format->BytesPerPixel != 4) return -1;
  long wrong = 0;
  for (int y = 0; y < shown->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch);
    const int fy = int((int64_t(2 * y + 1) * front->height()) / (2 * int64_t(shown->h)));
    for (int x = 0; x < shown->w; ++x) {
      const int fx = int((int64_t(2 * x + 1) * front->width()) / (2 * int64_t(shown->w)));
      if ((row[x] & 0xFFFFFFu) != (front->PixelArgb(fx, fy) & 0xFFFFFFu)) ++wrong;
    }
  }
  return wrong;
}

}  // namespace surface_test

// The full screen shows every flip of its chain in full though only the rows that differ from the
// frame before are decoded: a band drawn, gone again (its rows change back), drawn with another,
// a flip that shows an older frame, the next mode (another size and depth), and the repaint of
// lost window pixels.
TEST_F(Display, EveryFlipShowsTheWholeFrontRowsThatChangeBackIncluded) {
  HWND window = MakeWindow("FlipRowsTest", 64, 48);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  const struct {
    DWORD width, height, bits;
  } modes[] = {{640, 480, 16}, {800, 600, 32}, {640, 480, 16}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.bits);
    ASSERT_EQ(dd_->SetDisplayMode(mode.width, mode.height, mode.bits), DD_OK);
    IReradoDrawSurface *front = nullptr, *back = nullptr;
    MakeFlippingChain(0, &front, &back);
    ASSERT_NE(back, nullptr);
    auto fill = [&](LONG left, LONG top, LONG right, LONG bottom, uint32_t argb) {
      RECT rows{left, top, right, bottom};
      DDBLTFX fx;
      fx.dwFillColor = back->codec().Encode(argb);
      ASSERT_EQ(back->Blt(&rows, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    };
    const LONG right = LONG(mode.width);
    const struct {
      LONG left, top, right, bottom;
      uint32_t argb;
      bool draw;
    } frames[] = {{0, 0, right, LONG(mode.height), 0xFF000000u, true},
                  {0, 10, right, 14, 0xFFFF0000u, true},
                  {0, 0, 0, 0, 0, false},  // the black frame again: the band's rows change back
                  {7, 40, 13, 42, 0xFF00FF00u, true},  // beside the band, in the chain's other memory
                  {0, 0, 0, 0, 0, false},
                  {0, 0, 0, 0, 0, false},  // the band and the patch again
                  {right - 1, 11, right, 12, 0xFF0000FFu, true},  // the last pixel of a row
                  {0, 0, 0, 0, 0, false}};
    for (const auto& frame : frames) {
      if (frame.draw) fill(frame.left, frame.top, frame.right, frame.bottom, frame.argb);
      if (HasFatalFailure()) return;
      ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
      EXPECT_EQ(surface_test::PixelsNotShowingFront(window, front), 0) << "band from row " << frame.top;
    }
    EXPECT_EQ(front->PixelArgb(7, 40) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(front->PixelArgb(5, 11) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(back->PixelArgb(int(mode.width) - 1, 11) & 0xFFFFFFu, 0x0000FFu);
    SDL_Surface* shown = SDL_GetWindowSurface(static_cast<SDL_Window*>(platform::PresentationWindow(window)));
    ASSERT_NE(shown, nullptr);
    SDL_FillRect(shown, nullptr, 0x123456);
    ASSERT_TRUE(platform::PresentAgain(window));
    EXPECT_EQ(surface_test::PixelsNotShowingFront(window, front), 0) << "repainted";
    back->Release();
    front->Release();
  }
  dd_->RestoreDisplayMode();
  DestroyWindow(window);
  UnregisterClassA("FlipRowsTest", nullptr);
}

namespace {

// A palettized texture as the rasteriser takes it: every texel the palette's colour of its index
// (opaque black past the palette's end or without one), following a change of the palette, and
// keyed where its index is the colour key.
TEST_F(Display, PalettizedTexturesTakeTheirPalettesColours) {
  struct Case {
    DDPIXELFORMAT format;
    int width, height;
    DWORD paletteCaps;  // 0: no palette
  };
  const Case cases[] = {{pr::Format8Palettized(), 32, 16, DDPCAPS_8BIT},
                        {pr::Format8Palettized(), 32, 16, DDPCAPS_4BIT},  // indices past 15
                        {pr::Format8Palettized(), 8, 4, DDPCAPS_8BIT},    // fewer texels than colours
                        {pr::Format8Palettized(), 32, 16, 0},
                        {pr::Format4Palettized(), 8, 4, DDPCAPS_4BIT}};
  for (const Case& c : cases) {
    IReradoDrawSurface* s = Make(c.width, c.height, DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE, c.format);
    ASSERT_NE(s, nullptr);
    const bool four = c.format.dwRGBBitCount == 4;
    DDSURFACEDESC d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    auto* bytes = static_cast<uint8_t*>(d.lpSurface);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const int index = (y * c.width + x) * 7 % (four ? 16 : 256);
        uint8_t& b = bytes[y * d.lPitch + (four ? x / 2 : x)];
        if (!four)
          b = uint8_t(index);
        else
          b = uint8_t(x % 2 ? (b & 0x0F) | index << 4 : (b & 0xF0) | index);
      }
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    constexpr int kKey = 7;
    DDCOLORKEY key{kKey, kKey};
    ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    IReradoDrawPalette* palette = nullptr;
    std::vector<PALETTEENTRY> entries(256);
    auto paint = [&](int seed) {
      for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = PALETTEENTRY{uint8_t(i * 3 + seed), uint8_t(255 - i), uint8_t(i ^ seed), 0};
    };
    paint(1);
    if (c.paletteCaps) {
      ASSERT_EQ(dd_->CreatePalette(c.paletteCaps, entries.data(), &palette, nullptr), DD_OK);
      ASSERT_EQ(s->SetPalette(palette), DD_OK);
    }
    const int size = c.paletteCaps == DDPCAPS_8BIT ? 256 : c.paletteCaps == DDPCAPS_4BIT ? 16 : 0;
    for (int seed : {1, 40}) {
      if (palette && seed != 1) {
        paint(seed);
        ASSERT_EQ(palette->SetEntries(0, 0, DWORD(size), entries.data()), DD_OK);
      }
      // Drawn nearest first (no quads made), then bilinear: the quads are the new texels'.
      const pr::RasterTexture& nearest = s->Texture(false);
      if (seed == 1) {
        EXPECT_EQ(nearest.quads, nullptr);
      }
      const pr::RasterTexture& t = s->Texture(true);
      ASSERT_NE(t.quads, nullptr);
      std::vector<uint32_t> quads;
      pr::UnpackTexelQuads(t.argb, c.width, c.height, &quads);
      ASSERT_EQ(std::vector<uint32_t>(t.quads, t.quads + quads.size()), quads) << "seed " << seed;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          const int index = (y * c.width + x) * 7 % (four ? 16 : 256);
          const PALETTEENTRY& e = entries[size_t(index)];
          const uint32_t expected =
              index < size ? 0xFF000000u | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue : 0xFF000000u;
          ASSERT_EQ(t.argb[size_t(y) * size_t(c.width) + size_t(x)], expected)
              << c.format.dwRGBBitCount << " bits, palette " << size << ", seed " << seed << ", texel " << x << "," << y;
          ASSERT_EQ(s->PixelArgb(x, y), expected);
          ASSERT_EQ(t.keyed[size_t(y) * size_t(c.width) + size_t(x)], index == kKey) << "texel " << x << "," << y;
        }
    }
    if (palette) palette->Release();
    s->Release();
  }
}

}  // namespace
