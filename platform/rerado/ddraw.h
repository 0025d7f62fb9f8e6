// ReradoDraw: the display object, surfaces in heap memory (a finite video-memory budget),
// palettes and clippers. Surfaces on the screen present through the window's SDL2 presentation.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rerado/pixel_codec.h"
#include "platform/rerado/rasterizer.h"
#include "platform/rerado/rerado_types.h"
#include "platform/rerado/zeroed_allocator.h"
#include "platform/win32/window.h"

class IRerado3D2;
class IRerado3DTexture2;
namespace platform::rerado {
struct DrawState;
}

extern const IID IID_IRerado3D2;
extern const IID IID_IRerado3DTexture2;

constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

// Reference counting: every object starts with one reference; Release of the last deletes it.
class ReradoObject {
 public:
  ULONG AddRef() { return ++refs_; }
  ULONG Release();

 protected:
  ReradoObject() = default;
  virtual ~ReradoObject() = default;
  ReradoObject(const ReradoObject&) = delete;
  ReradoObject& operator=(const ReradoObject&) = delete;

 private:
  ULONG refs_ = 1;
};

class IReradoDrawClipper : public ReradoObject {
 public:
  HRESULT SetHWnd(DWORD flags, HWND window);
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

class IReradoDrawPalette : public ReradoObject {
 public:
  explicit IReradoDrawPalette(int size) : size_(size) {}
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) const;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
  int size() const { return size_; }
  const PALETTEENTRY* entries() const { return entries_; }
  uint32_t generation() const { return generation_; }

 private:
  int size_;
  PALETTEENTRY entries_[256] = {};
  uint32_t generation_ = 1;
};

class IReradoDrawSurface : public ReradoObject {
 public:
  IReradoDrawSurface(std::shared_ptr<platform::rerado::DrawState> state, const DDSURFACEDESC& desc,
                     bool videoMemory);

  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(void* pixels);
  HRESULT Blt(RECT* destRect, IReradoDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFast(DWORD x, DWORD y, IReradoDrawSurface* source, RECT* sourceRect, DWORD flags);
  // Rotates the flipping chain's memory: without a target by one step, with a target until the
  // target's memory is in front.
  HRESULT Flip(IReradoDrawSurface* target, DWORD flags);
  HRESULT GetAttachedSurface(DDSCAPS* caps, IReradoDrawSurface** out);
  // Reports the surfaces of the flipping chain behind this one, in chain order; the callback's
  // surface keeps no extra reference.
  using EnumSurfacesCallback = HRESULT (*)(IReradoDrawSurface* surface, DDSURFACEDESC* desc, void* context);
  HRESULT EnumAttachedSurfaces(void* context, EnumSurfacesCallback callback);
  HRESULT AddAttachedSurface(IReradoDrawSurface* surface);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) const;
  HRESULT IsLost() const;
  HRESULT Restore();
  HRESULT SetPalette(IReradoDrawPalette* palette);
  HRESULT GetPalette(IReradoDrawPalette** out);
  HRESULT SetClipper(IReradoDrawClipper* clipper);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT QueryInterface(const IID& iid, void** out);

  // For the 3D device and the test configuration.
  uint32_t id() const { return id_; }
  bool lost() const { return lost_; }
  bool locked() const { return locked_; }
  bool inVideoMemory() const { return videoMemory_; }
  bool isZBuffer() const { return (desc_.ddsCaps.dwCaps & DDSCAPS_ZBUFFER) != 0; }
  int width() const { return static_cast<int>(desc_.dwWidth); }
  int height() const { return static_cast<int>(desc_.dwHeight); }
  int pitch() const { return pitch_; }
  uint8_t* memory() { return memory_.data(); }
  const platform::rerado::PixelCodec& codec() const { return codec_; }
  IReradoDrawSurface* zBuffer() const { return zBuffer_; }
  // The surface as the rasteriser draws into it (colour and the attached Z-buffer).
  platform::rerado::RasterTarget Target();
  // The surface unpacked for sampling, refreshed when its pixels, palette or key changed; with
  // the texels' quads (RasterTexture::quads) for bilinear sampling.
  const platform::rerado::RasterTexture& Texture(bool bilinear = true);
  // The pixel at (x, y) as 0xAARRGGBB (tests); palettized formats through the palette.
  uint32_t PixelArgb(int x, int y) const;
  // Copies pixels, palette entries and colour key from a surface of the same size (texture Load).
  HRESULT LoadFrom(IReradoDrawSurface* source);
  void MarkLost() { lost_ = true; }
  // Surfaces whose contents changed bump this.
  void Touch() { ++generation_; }

 protected:
  ~IReradoDrawSurface() override;
  friend class IReradoDraw;  // builds flipping chains

 private:
  uint32_t DecodeRaw(uint32_t raw) const;
  void FillRows(const RECT& area, int bits, uint32_t value);
  void Present();

  std::shared_ptr<platform::rerado::DrawState> state_;
  DDSURFACEDESC desc_;
  platform::rerado::PixelCodec codec_;
  bool videoMemory_;
  uint32_t id_;
  int pitch_ = 0;
  // Zeroed by the system when made: a large surface's pages are touched only where drawn.
  std::vector<uint8_t, platform::rerado::ZeroedAllocator<uint8_t>> memory_;
  bool lost_ = false;
  bool locked_ = false;
  bool hasColorKey_ = false;
  DWORD colorKey_ = 0;
  bool hasDestColorKey_ = false;
  DWORD destColorKey_ = 0;
  IReradoDrawPalette* palette_ = nullptr;
  IReradoDrawClipper* clipper_ = nullptr;
  std::vector<IReradoDrawSurface*> backBuffers_;  // the flipping chain behind the front
  IReradoDrawSurface* zBuffer_ = nullptr;
  uint32_t generation_ = 1;
  // Of a Z-buffer: its tiles' least depths, for the rasteriser, taken anew once it is changed
  // other than by drawing (its generation moves on).
  platform::rerado::DepthTiles depthTiles_;
  uint32_t textureGeneration_ = 0;
  uint32_t texturePaletteGeneration_ = 0;
  std::vector<uint32_t> textureArgb_;
  std::vector<uint8_t> textureKeyed_;
  std::vector<uint32_t> textureQuads_;
  bool textureQuadsMade_ = false;  // textureQuads_ are those of the texels unpacked now
  std::vector<platform::rerado::OpenTexels> textureOpenRows_;
  platform::rerado::RasterTexture texture_;
  // The last presented picture of a palettized screen (or another the tables do not describe) as
  // 0x00RRGGBB, kept for its memory; 16 and 32-bit screens are handed to the window as they are.
  std::vector<uint32_t> presented_;
};

using LPDDENUMCALLBACKA = BOOL (*)(GUID* guid, const char* description, const char* name, void* context);
using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* desc, void* context);

class IReradoDraw : public ReradoObject {
 public:
  IReradoDraw(bool primary, bool has3D);

  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) const;
  HRESULT GetDisplayMode(DDSURFACEDESC* desc) const;
  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context, LPDDENUMMODESCALLBACK callback) const;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits);
  HRESULT RestoreDisplayMode();
  HRESULT CreateSurface(DDSURFACEDESC* desc, IReradoDrawSurface** out, void* outer);
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IReradoDrawPalette** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IReradoDrawClipper** out, void* outer);
  HRESULT FlipToGDISurface();
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT QueryInterface(const IID& iid, void** out);

  // Bytes of video memory still free (tests).
  uint64_t VideoMemoryFree() const;

 protected:
  ~IReradoDraw() override = default;

 private:
  std::shared_ptr<platform::rerado::DrawState> state_;
  bool has3D_;
};

// The display devices: the primary display (null GUID) first, then the others.
HRESULT ReradoDrawEnumerateA(LPDDENUMCALLBACKA callback, void* context);
// guid null: the primary display.
HRESULT ReradoDrawCreate(GUID* guid, IReradoDraw** out, void* outer);
// The GDI escape of a device context: recorded for tests (platform::rerado::Escapes), otherwise
// without effect; returns 0.
int Escape(void* dc, int code, int inputSize, const void* input, void* output);
// The display's 256 system palette entries (20 fixed colours at both ends, a colour cube between).
UINT GetSystemPaletteEntries(void* dc, UINT start, UINT count, PALETTEENTRY* entries);
