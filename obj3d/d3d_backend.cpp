/*
 * Textures are held in a table of slots, and control passes mainly through two calls:
 * D3DCreateTexture converts palettised pixels into a source surface, and D3DSetTexture later
 * uploads it if marked for reload, or first borrows a device surface from an idle slot. The
 * file-level variables tie the functions together: the attached device, the chosen pixel formats,
 * the bound slot and the frame number that decides which slots are idle. D3DSetTextureMode has to
 * come before D3DAttachViewport, because attaching picks the formats by the mode's alpha kind, and
 * textures can be created only after that. D3DBeginFrame must run each frame, or no surface used
 * earlier becomes free to lend.
 */
#include "obj3d/d3d_backend.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "obj3d/render_settings.h"
#include "obj3d/palette_converter.h"

namespace {

// A lock that keeps failing gives up after this many tries.
constexpr int kLockTries = 100;
// Counted in frames: after a report at frame 500, the next failure that can report is at frame
// 621.
constexpr int kReportInterval = 121;

IReradoDraw* draw = nullptr;
IRerado3D2* d3d = nullptr;
IRerado3DDevice2* device = nullptr;
IRerado3DViewport2* viewport = nullptr;
IRerado3DMaterial2* background = nullptr;
bool hardwareDevice = false;
std::unique_ptr<D3DTextureSlot[]> slots;
// The slot whose handle the device has bound, or -1 for none. D3DSetTexture skips the state change
// when the slot matches, so code that sets the texture handle itself must reset this too.
int currentSlot = -1;
int frameNumber = 0;
int selectedThisFrame = 0;
int uploadsRunning = 0;
int uploadsLastSecond = 0;
// Starts far in the past so that the first failure is reported at once, even at frame 0.
int lastReportFrame = -1000;
int textureMode = 0;
int alphaKeyMode = 0;
DDPIXELFORMAT mainFormat;
DDPIXELFORMAT alphaFormat;
bool mainFound = false;
bool alphaFound = false;
bool sixteenFound = false;  // the first 16-bit format was seen
// Converter for textures using the alpha format; packedKind below holds the layout of the first
// 16-bit format and also decides how the clear colour is packed.
int converterKind = 0;
int packedKind = 1;
int bilinear = 1;
int eightBitTextures = 0;
int fogFlag = 0;
float fogDensity = 0;
uint32_t fogColour = 0;
bool fogTableSet = false;  // a new device gets the table again
int depthMode = 0;
int lastAlphaState = 0;
uint16_t clearColour = 0;
FILE* sceneLog = nullptr;
int nextScene = 0;
D3DLogSink logSink = nullptr;

// The attribute lets the compiler check the arguments against the format. A line longer than 511
// characters is cut, not overrun.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  if (!logSink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  logSink(line);
}

void Scene(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Scene(const char* format, ...) {
  if (!sceneLog) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(sceneLog, format, args);
  va_end(args);
}

// Without a device this does nothing, so the state functions may be called before attaching. Their
// own variables keep the value, but the render state itself is not replayed later.
void State(D3DRENDERSTATETYPE state, DWORD value) {
  if (device) device->SetRenderState(state, value);
}

// The table itself is allocated by the first successful attach, so before that every slot number
// is invalid.
bool Valid(int slot) { return slot >= 0 && slot < kD3DTextureSlots && slots; }

// Clearing the pointer makes a second release harmless, which the failure paths in
// D3DCreateTexture rely on.
template <class T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Drops one reference for each pointer. On a software device source and device can be the same
// surface, which holds two references for that reason. With both pointers null the slot counts as
// free for D3DCreateTexture.
void ClearSlot(D3DTextureSlot& s) {
  ReleaseObject(s.device);
  ReleaseObject(s.source);
  ReleaseObject(s.palette);
  s.handle = 0;
  s.width = s.height = 0;
  s.lastUsed = -1;
  s.alpha = s.reload = 0;
}

// Locks with a bounded number of retries.
bool LockSurface(IReradoDrawSurface* surface, DDSURFACEDESC* desc) {
  for (int i = 0; i < kLockTries; ++i)
    if (surface->Lock(nullptr, desc, DDLOCK_WAIT, nullptr) == DD_OK) return true;
  return false;
}

// Returns null on failure or when nothing is attached; otherwise the caller owns the one
// reference.
IReradoDrawSurface* MakeSurface(int width, int height, DWORD caps, const DDPIXELFORMAT& format) {
  DDSURFACEDESC d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = static_cast<DWORD>(width);
  d.dwHeight = static_cast<DWORD>(height);
  d.ddsCaps.dwCaps = caps;
  d.ddpfPixelFormat = format;
  IReradoDrawSurface* s = nullptr;
  return draw && draw->CreateSurface(&d, &s, nullptr) == DD_OK ? s : nullptr;
}

// The device surface loaded from the source; a lost one is restored first, and a slot whose
// surface cannot be restored is released.
bool LoadSlot(int i) {
  D3DTextureSlot& s = slots[i];
  if (!s.source || !s.device) return false;
  // In software, the source and device pointers made together name one surface, so there is
  // nothing to copy.
  if (!hardwareDevice) return true;
  if (s.device->IsLost() == DDERR_SURFACELOST && s.device->Restore() != DD_OK) {
    D3DReleaseTexture(i);
    return false;
  }
  // Load works between texture interfaces, not surfaces. Each successful query adds a reference,
  // so both are released again whether or not the load worked.
  IRerado3DTexture2 *from = nullptr, *to = nullptr;
  bool ok = s.source->QueryInterface(IID_IRerado3DTexture2, reinterpret_cast<void**>(&from)) == DD_OK &&
            s.device->QueryInterface(IID_IRerado3DTexture2, reinterpret_cast<void**>(&to)) == DD_OK &&
            to->Load(from) == D3D_OK;
  if (from) from->Release();
  if (to) to->Release();
  return ok;
}

// Lends the device surface of the oldest slot of the same size and kind not used this frame.
bool TakeFromCache(int taker) {
  D3DTextureSlot& t = slots[taker];
  int donor = -1;
  for (int i = 0; i < kD3DTextureSlots; ++i) {
    const D3DTextureSlot& s = slots[i];
    // The surface is reused as it is, so size and pixel format must match exactly; the alpha flag
    // stands for the format.
    if (i == taker || !s.device || s.width != t.width || s.height != t.height || s.alpha != t.alpha) continue;
    // A surface already used in this frame stays with its slot, since polygons drawn with it may
    // still depend on it.
    if (s.lastUsed == frameNumber) continue;
    // The smallest lastUsed wins. Slots never selected hold -1 and so are taken first: among 40,
    // 12 and -1, the last one lends.
    if (donor < 0 || s.lastUsed < slots[donor].lastUsed) donor = i;
  }
  if (donor < 0) return false;
  D3DTextureSlot& d = slots[donor];
  // The donor's handle is leaving it, so the bound slot is forgotten and the next selection sends
  // a handle again.
  if (currentSlot == donor) currentSlot = -1;
  t.device = d.device;
  t.handle = d.handle;
  d.device = nullptr;
  d.handle = 0;
  // The surface still carries the donor's palette, so it needs the taker's before it is drawn
  // from.
  if (t.palette) t.device->SetPalette(t.palette);
  t.lastUsed = frameNumber;
  // The pixels are still the donor's; D3DSetTexture sees this flag straight after the call and
  // loads the taker's own.
  t.reload = 1;
  return true;
}

// Called once for each format the device offers, and always asks for the next. It changes the
// format variables as it goes, so the order of the enumeration affects the result.
HRESULT FormatFound(DDSURFACEDESC* desc, void*) {
  const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
  const bool hasAlpha = (f.dwFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) != 0;
  Log("FindTexture: %d %s%s%s %08X %08X %08X %08X\n", static_cast<int>(f.dwRGBBitCount),
      (f.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) ? "PAL " : "", (f.dwFlags & DDPF_RGB) ? "RGB " : "",
      hasAlpha ? "ALPHA " : "", f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, f.dwRGBAlphaBitMask);
  if (f.dwRGBBitCount == 16) {
    if (!sixteenFound) {
      sixteenFound = true;
      mainFormat = f;
      mainFound = true;
      // Masks 7C00, 03E0 and 001F mean five bits per colour and give kind 2; every other 16-bit
      // layout is handled as 5-6-5, kind 1.
      const bool is555 = f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x001F;
      Log(is555 ? "Treating as 1555\n" : "Treating as 565\n");
      converterKind = packedKind = is555 ? 2 : 1;
      Log("This is the 16 bit texture format I am going to use!!!!!\n");
    }
    // This runs after the first-format step above, so a format that is both the first 16-bit one
    // and the wanted alpha one ends with the alpha converter kind.
    if (hasAlpha && alphaKeyMode == 1 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x001F &&
        f.dwRGBAlphaBitMask == 0x8000) {
      alphaFormat = f;
      alphaFound = true;
      converterKind = 2;
      Log("Found alpha 1555 alpha texture format.\n");
    }
    if (hasAlpha && alphaKeyMode == 2 && f.dwRBitMask == 0x0F00 && f.dwGBitMask == 0x00F0 && f.dwBBitMask == 0x000F &&
        f.dwRGBAlphaBitMask == 0xF000) {
      alphaFormat = f;
      alphaFound = true;
      converterKind = 3;
      Log("Found alpha 4444 alpha texture format.\n");
    }
  }
  // Used only when transparency comes from a colour key. It replaces a 16-bit main format found
  // earlier, but leaves packedKind alone because the clear colour still needs it.
  if (f.dwRGBBitCount == 8 && (f.dwFlags & DDPF_PALETTEINDEXED8) && alphaKeyMode == 0) {
    mainFormat = f;
    mainFound = true;
    converterKind = 0;
    Log("Found and am using 8 bit texture format!\n");
  }
  return DDENUMRET_OK;
}

// The fog table of the mission (set once when it loads) on the current device.
void SetFogTable() {
  // The states take whole DWORDs, so the float settings are passed through FloatBits instead of
  // being converted to integers.
  State(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_EXP2);
  State(D3DRENDERSTATE_FOGTABLESTART, FloatBits(10.0f));
  State(D3DRENDERSTATE_FOGTABLEEND, FloatBits(80000.0f));
  State(D3DRENDERSTATE_FOGTABLEDENSITY, FloatBits(fogDensity));
  State(D3DRENDERSTATE_FOGCOLOR, fogColour);
}

bool IsEightBit(const DDPIXELFORMAT& f) { return (f.dwFlags & DDPF_PALETTEINDEXED8) != 0; }

// Gives the converter kind that matches the format D3DCreateTexture picks for the same flag. The
// two choices must stay in step, or pixels are written in the wrong layout.
int ConverterFor(bool alpha) {
  if (alpha) return converterKind;
  if (IsEightBit(mainFormat)) return 0;
  return packedKind;
}

// Common exit for all primitives. The vertices are already in screen space and the device is told
// not to clip, so callers must pass points that lie inside the viewport.
void DrawFan(D3DPRIMITIVETYPE type, int count, D3DTLVERTEX* vertices) {
  if (!device || count <= 0 || !vertices) return;
  device->DrawPrimitive(type, D3DVT_TLVERTEX, vertices, static_cast<DWORD>(count),
                        D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS);
}

}  // namespace

void D3DSetLogSink(D3DLogSink sink) { logSink = sink; }
bool D3DSceneLogOpen() { return sceneLog != nullptr; }

// ---- drawing ----

void D3DDrawPolygon(int count, D3DTLVERTEX* vertices) {
  if (sceneLog && vertices && count > 0) {
    Scene("POLYGON %d\n", count);
    for (int i = 0; i < count; ++i) {
      const D3DTLVERTEX& v = vertices[i];
      Scene("POINT %d %f %f %f %f %d %d %f %f\n", i, double(v.sx), double(v.sy), double(v.sz), double(v.rhw),
            static_cast<int>(v.color), static_cast<int>(v.specular), double(v.tu), double(v.tv));
    }
    Scene("POLYOUT\n");
  }
  DrawFan(D3DPT_TRIANGLEFAN, count, vertices);
}

// Overwrites the colours in the caller's own array. A line strip does not close itself: four
// points give three segments, so the first point has to be repeated for a closed shape.
void D3DDrawOutline(int count, D3DTLVERTEX* vertices) {
  if (!vertices) return;
  for (int i = 0; i < count; ++i) vertices[i].color = 0x00FFFFFF;
  DrawFan(D3DPT_LINESTRIP, count, vertices);
}

void D3DDrawPoints(int count, D3DTLVERTEX* vertices) { DrawFan(D3DPT_POINTLIST, count, vertices); }

// Uses whatever texture and states are in force; D3DLineState(1) sets up plain lines. A depth of 1
// passes the greater-or-equal test against any depth in the 0 to 1 range.
void D3DDrawLine(float x1, float y1, float x2, float y2, uint32_t colour) {
  D3DTLVERTEX v[2];
  v[0].sx = x1, v[0].sy = y1;
  v[1].sx = x2, v[1].sy = y2;
  for (D3DTLVERTEX& p : v) {
    p.sz = 1.0f;
    p.rhw = 1.0f;
    p.color = colour;
    p.specular = 0;
    p.tu = p.tv = 0.0f;
  }
  DrawFan(D3DPT_LINESTRIP, 2, v);
}

// Copies from the top left corner of the source surface straight to the render target, without
// scaling and without touching the bound texture.
void D3DBlitTexture(int slot, int x, int y, int width, int height) {
  if (!Valid(slot) || !slots[slot].source || !device) return;
  IReradoDrawSurface* back = nullptr;
  if (device->GetRenderTarget(&back) != D3D_OK) return;
  RECT src{0, 0, width, height};
  RECT dest{x, y, x + width, y + height};
  back->Blt(&dest, slots[slot].source, &src, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
  // GetRenderTarget handed out a reference, which must be given back each time.
  back->Release();
}

// ---- frame ----

void D3DBeginFrame(unsigned char request) {
  D3DFrameHook();
  if (device) device->BeginScene();
  // Device and currentSlot are both set to no texture, so the first selection of the frame is sure
  // to send its handle.
  State(D3DRENDERSTATE_TEXTUREHANDLE, 0);
  currentSlot = -1;
  // From here on, surfaces last used in the previous frame may be lent to other slots.
  ++frameNumber;
  selectedThisFrame = 0;
  // Logs this one frame to the next numbered file. If the file can't be opened, sceneLog stays
  // null and the frame is drawn without a log.
  if (request) {
    char name[32];
    std::snprintf(name, sizeof name, "scene%d.txt", nextScene++);
    sceneLog = std::fopen(name, "w");
  }
}

void D3DEndFrame() {
  if (device) device->EndScene();
  if (sceneLog) std::fclose(sceneLog);
  sceneLog = nullptr;
}

void D3DFrameHook() {}

// The caller sets the interval: the finished count is kept for D3DGetCounters and a new one
// begins.
void D3DSecondTick() {
  uploadsLastSecond = uploadsRunning;
  uploadsRunning = 0;
}

// Only marks the slots; each one is uploaded when it is next selected, so textures that are no
// longer drawn cost nothing.
void D3DMarkAllTexturesDirty() {
  if (!slots) return;
  for (int i = 0; i < kD3DTextureSlots; ++i)
    if (slots[i].device) slots[i].reload = 1;
}

void D3DGetCounters(int* selected, int* uploads) {
  if (selected) *selected = selectedThisFrame;
  if (uploads) *uploads = uploadsLastSecond;
}

// ---- textures ----

int D3DCreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int alpha,
                     int deviceOnly, int blitOnly, const char*, int) {
  // Returns the slot number, or -1. The palette is 256 RGB triples and is needed for 16-bit
  // formats too. On a hardware device, a deviceOnly slot gives up its source at the end;
  // D3DSetTexture then won't bind it, and it serves only to lend its surface.
  if (!slots || !draw || !pixels || !palette768 || width <= 0 || height <= 0 || !mainFound) return -1;
  const bool useAlpha = alphaKeyMode != 0 && !blitOnly && alphaFound;
  int index = -1;
  // Free means neither surface is present; the lowest such slot is taken.
  for (int i = 0; i < kD3DTextureSlots && index < 0; ++i)
    if (!slots[i].source && !slots[i].device) index = i;
  if (index < 0) return -1;
  D3DTextureSlot& s = slots[index];
  const DDPIXELFORMAT format = useAlpha ? alphaFormat : mainFormat;

  IReradoDrawSurface* deviceSurface = nullptr;
  if (!blitOnly) {
    const DWORD caps = hardwareDevice ? DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD
                                      : DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    deviceSurface = MakeSurface(width, height, caps, format);
    // Running out of video memory is not fatal for an ordinary hardware texture: it keeps its
    // source and borrows a device surface when selected.
    if (!deviceSurface && deviceOnly) return -1;
  }
  IReradoDrawSurface* source = nullptr;
  if (hardwareDevice || blitOnly) {
    // A blit-only texture gets a source surface on either device.
    source = MakeSurface(width, height, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format);
  } else if (deviceSurface) {
    // One surface plays both parts, so it takes a second reference to match the two releases in
    // ClearSlot.
    source = deviceSurface;
    source->AddRef();
  }
  if (!source) {
    ReleaseObject(deviceSurface);
    return -1;
  }
  s.source = source;
  s.device = deviceSurface;
  s.width = width;
  s.height = height;
  s.alpha = useAlpha ? 1 : 0;
  s.lastUsed = -1;
  s.reload = 0;

  // Colour i starts at byte 3 * i, so entry 5 comes from bytes 15, 16 and 17. The slot keeps the
  // palette so that a borrowed surface can be given it later.
  if (IsEightBit(format)) {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      entries[i].peRed = palette768[3 * i];
      entries[i].peGreen = palette768[3 * i + 1];
      entries[i].peBlue = palette768[3 * i + 2];
      entries[i].peFlags = 0;
    }
    if (draw->CreatePalette(DDPCAPS_8BIT, entries, &s.palette, nullptr) == DD_OK) {
      s.source->SetPalette(s.palette);
      if (s.device && s.device != s.source) s.device->SetPalette(s.palette);
    }
  }
  // Alpha formats carry transparency in the pixels; the key is needed for key-based modes and for
  // blits.
  if (alphaKeyMode == 0 || blitOnly) {
    DDCOLORKEY key;
    s.source->SetColorKey(DDCKEY_SRCBLT, &key);
    if (s.device && s.device != s.source) s.device->SetColorKey(DDCKEY_SRCBLT, &key);
  }
  DDSURFACEDESC locked;
  if (!LockSurface(s.source, &locked)) {
    ClearSlot(s);
    return -1;
  }
  PaletteConverter converter;
  converter.Build(palette768, ConverterFor(useAlpha), alpha);
  // The surface was made just now, zeroed: texels that all convert to zero (the blank textures of
  // the cache made at start) are not written, and its pages stay untouched until drawn into.
  // (Every byte equals the one before it and the first is 0: one pass of the library's compare.)
  const size_t texels = size_t(width) * size_t(height);
  const bool blank = (converter.mode() == 0 || converter.Entry(0) == 0) && pixels[0] == 0 &&
                     std::memcmp(pixels, pixels + 1, texels - 1) == 0;
  // Rows are placed by lPitch, which may be larger than the row's own bytes.
  for (int y = 0; y < height && !blank; ++y)
    converter.ConvertRow(pixels + y * width, static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch, width);
  s.source->Unlock(nullptr);

  // The handle is asked for before the first load. If either fails, a hardware texture is dropped
  // whole, while a software one keeps its source. LoadSlot may already have cleared the slot, and
  // clearing it again does no harm.
  if (s.device) {
    IRerado3DTexture2* texture = nullptr;
    bool ok = s.device->QueryInterface(IID_IRerado3DTexture2, reinterpret_cast<void**>(&texture)) == DD_OK &&
              texture->GetHandle(device, &s.handle) == D3D_OK;
    if (texture) texture->Release();
    if (!ok || !LoadSlot(index)) {
      ReleaseObject(s.device);
      if (hardwareDevice || !s.source) {
        ClearSlot(s);
        return -1;
      }
    }
  }
  // On a software device the source is the device surface itself and stays.
  if (deviceOnly && hardwareDevice) ReleaseObject(s.source);
  return index;
}

// Steps in order: restore a lost surface, borrow one if absent, upload if marked, then bind. An
// upload happens even when the slot is already bound, so changed pixels show up.
void D3DSetTexture(int slot) {
  Scene("SetTexture %d\n", slot);
  if (!Valid(slot) || !TexturingOn) {
    if (currentSlot != -1) {
      State(D3DRENDERSTATE_TEXTUREHANDLE, 0);
      currentSlot = -1;
    }
    return;
  }
  D3DTextureSlot& s = slots[slot];
  if (!s.source) {
    State(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    return;
  }
  if (s.device && s.device->IsLost() == DDERR_SURFACELOST) {
    if (s.device->Restore() != DD_OK) {
      D3DReleaseTexture(slot);
      State(D3DRENDERSTATE_TEXTUREHANDLE, 0);
      currentSlot = -1;
      return;
    }
    // Restoring brings back the memory but not the pixels.
    s.reload = 1;
  }
  if (!s.device && !TakeFromCache(slot)) {
    // Nothing is bound, so there is no state to undo, and this case is not reported.
    if (currentSlot == -1) return;
    State(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    if (frameNumber - lastReportFrame >= kReportInterval) {
      Log("Unable to load a texture needed of size %d,%d!!!\n", s.width, s.height);
      D3DTextureCacheReport();
      lastReportFrame = frameNumber;
    }
    currentSlot = -1;
    return;
  }
  if (s.reload) {
    LoadSlot(slot);
    s.reload = 0;
    ++uploadsRunning;
  }
  ++selectedThisFrame;
  // Set before the early return below, so that a slot bound over many calls still counts as used
  // and is not chosen as a donor.
  s.lastUsed = frameNumber;
  if (currentSlot == slot) return;
  currentSlot = slot;
  State(D3DRENDERSTATE_TEXTUREHANDLE, s.handle);
}

// Gives access to the source pixels, in the format the slot was created with. The pointer is good
// until D3DUnlockTexture, which must follow. Slots without a source return 0.
int D3DLockTexture(int slot, void** pixels, int* pitch) {
  if (!Valid(slot) || !slots[slot].source || !pixels || !pitch) return 0;
  DDSURFACEDESC d;
  if (!LockSurface(slots[slot].source, &d)) return 0;
  *pixels = d.lpSurface;
  *pitch = d.lPitch;
  return 1;
}

int D3DUnlockTexture(int slot) {
  if (!Valid(slot) || !slots[slot].source) return 0;
  if (slots[slot].source->Unlock(nullptr) != DD_OK) return 0;
  // The device copy is now out of date; the next D3DSetTexture uploads it.
  if (slots[slot].device) slots[slot].reload = 1;
  return 1;
}

void D3DReleaseTexture(int slot) {
  if (!Valid(slot)) return;
  if (currentSlot == slot) currentSlot = -1;
  ClearSlot(slots[slot]);
}

void D3DReleaseAllTextures() {
  if (!slots) return;
  for (int i = 0; i < kD3DTextureSlots; ++i) ClearSlot(slots[i]);
  currentSlot = -1;
}

const D3DTextureSlot* D3DTextureSlotAt(int slot) { return Valid(slot) ? &slots[slot] : nullptr; }

// Also true before any format has been found.
bool D3DUsesDirectColourTextures() { return !(mainFound && IsEightBit(mainFormat)); }

int D3DTextureFormatClass() { return ConverterFor(alphaKeyMode != 0 && alphaFound); }
int D3DBlitTextureFormatClass() { return ConverterFor(false); }

// Groups slots holding a device surface by size alone, so alpha and plain textures of one size
// share a line.
void D3DTextureCacheReport() {
  if (!slots) return;
  struct Group {
    int width, height, count, used;
  };
  Group groups[256];
  int n = 0;
  for (int i = 0; i < kD3DTextureSlots; ++i) {
    const D3DTextureSlot& s = slots[i];
    if (!s.device) continue;
    int g = 0;
    while (g < n && (groups[g].width != s.width || groups[g].height != s.height)) ++g;
    if (g == n) {
      // Once 256 sizes are listed, slots of further sizes are left out of the report.
      if (n == 256) continue;
      groups[n++] = {s.width, s.height, 0, 0};
    }
    ++groups[g].count;
    // Used means selected in this frame or the one before: at frame 100, 99 counts and 98 does
    // not.
    if (s.lastUsed >= 0 && frameNumber - s.lastUsed < 2) ++groups[g].used;
  }
  Log("Texture Cache Report of %d unique sizes.\n", n);
  for (int g = 0; g < n; ++g) {
    const Group& k = groups[g];
    const int unused = k.count - k.used;
    Log("TEXTURE: %d of size (%d,%d). %d used. %d unused. Bytes Used: %d Bytes Unused: %d\n", k.count, k.width,
        k.height, k.used, unused, k.used * k.width * k.height, unused * k.width * k.height);
  }
}

// ---- states ----

void D3DZmode(int mode) {
  Scene("Zmode %d\n", mode);
  depthMode = mode;
  switch (mode) {
    case 0:
      State(D3DRENDERSTATE_ZENABLE, 0);
      State(D3DRENDERSTATE_ZWRITEENABLE, 0);
      break;
    // Depth runs backwards here: larger values are nearer, and greater-or-equal lets a later
    // polygon at equal depth win.
    case 1:
      State(D3DRENDERSTATE_ZENABLE, 1);
      State(D3DRENDERSTATE_ZWRITEENABLE, 1);
      State(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATEREQUAL);
      break;
    case 2:
      // The background: over the depth cleared to 0 at the frame's start it passes everywhere,
      // and drawn after the world it fills only what the world left.
      State(D3DRENDERSTATE_ZENABLE, 1);
      State(D3DRENDERSTATE_ZWRITEENABLE, 1);
      State(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATEREQUAL);
      break;
    default: break;
  }
}

void D3DFilter(int on) {
  Scene("Filter %d\n", on);
  // Smooth filtering needs both the request and the bilinear preference; with the preference off,
  // D3DFilter(1) still gives nearest.
  const DWORD filter = on && bilinear ? D3DFILTER_LINEAR : D3DFILTER_NEAREST;
  State(D3DRENDERSTATE_TEXTUREMAG, filter);
  State(D3DRENDERSTATE_TEXTUREMIN, filter);
}

void D3DSetBilinear(int on) {
  bilinear = on;
  if (device) D3DFilter(on);
}

// Mode 0 returns to opaque drawing with depth writes. Other modes blend, with factors chosen by
// the texture mode; mode 1 also stops depth writes, while mode 2 leaves them as they were.
void D3DAlphaState(int mode) {
  Scene("AlphaState %d\n", mode);
  lastAlphaState = mode;
  if (mode == 0) {
    State(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
    State(D3DRENDERSTATE_BLENDENABLE, 0);
    State(D3DRENDERSTATE_BLENDENABLE, 0);
    State(D3DRENDERSTATE_ZWRITEENABLE, 1);
    State(D3DRENDERSTATE_COLORKEYENABLE, 0);
    if (fogFlag) State(D3DRENDERSTATE_FOGENABLE, 1);
    return;
  }
  switch (textureMode) {
    case 0: case 1: case 2: case 7: case 9:
      State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCALPHA);
      State(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATEALPHA);
      State(D3DRENDERSTATE_COLORKEYENABLE, 1);
      break;
    case 3: case 4: case 5:
      State(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATEMASK);
      State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCALPHA);
      break;
    case 6:
      State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      State(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_ADD);
      State(D3DRENDERSTATE_COLORKEYENABLE, 1);
      break;
    case 8: case 10: case 11: case 12:
      State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      State(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATEALPHA);
      break;
    default: break;
  }
  State(D3DRENDERSTATE_BLENDENABLE, 1);
  State(D3DRENDERSTATE_BLENDENABLE, 1);
  if (mode == 1) State(D3DRENDERSTATE_ZWRITEENABLE, 0);
  // Fog stays off while blending; mode 0 turns it on again if fogFlag is set.
  State(D3DRENDERSTATE_FOGENABLE, 0);
}

// With alpha formats the transparency sits in the pixels, so keying is done by blending through
// mode 2 or returning to mode 0.
void D3DColorKey(int on) {
  Scene("ColorKey %d\n", on);
  if (alphaKeyMode == 0)
    State(D3DRENDERSTATE_COLORKEYENABLE, on ? 1 : 0);
  else
    D3DAlphaState(on ? 2 : 0);
}

void D3DCullMode(int on) {
  Scene("CullMode %d\n", on);
  State(D3DRENDERSTATE_CULLMODE, on ? D3DCULL_CCW : D3DCULL_NONE);
}

void D3DSetSpecular(int on) {
  Scene("SetSpecular %d\n", on);
  State(D3DRENDERSTATE_SPECULARENABLE, on ? 1 : 0);
}

// The request is honoured only while fogFlag is set, so callers can ask for fog without checking
// the mission's setting.
void D3DSetFogEnable(int on) { State(D3DRENDERSTATE_FOGENABLE, on && fogFlag ? 1 : 0); }
void D3DEnableFog(int flag) { fogFlag = flag; }
int D3DFogFlag() { return fogFlag; }

void D3DSetFog(float density, uint32_t rgb) {
  // Table fog is used for texture modes 0 to 2 only; any other mode switches fogFlag off, which
  // also affects later calls.
  if (textureMode >= 0 && textureMode <= 2) {
    fogDensity = density;
    fogColour = rgb & 0xFFFFFF;
    fogTableSet = true;
    SetFogTable();
  } else {
    fogFlag = 0;
  }
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Packs the colour by dropping low bits: FF8040 becomes 7E08 in the 5-5-5 layout and FC08 in
  // 5-6-5.
  clearColour = packedKind == 2 ? static_cast<uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3))
                                : static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xF8) << 3) | (b >> 3));
  State(D3DRENDERSTATE_FOGENABLE, fogFlag ? 1 : 0);
}

void D3DAdjustFogDensity(float delta) {
  if (!fogFlag) {
    State(D3DRENDERSTATE_FOGENABLE, 0);
    return;
  }
  // The change adds up over calls and is kept in fogDensity, so a new device gets the adjusted
  // value.
  fogDensity += delta;
  State(D3DRENDERSTATE_FOGTABLEDENSITY, FloatBits(fogDensity));
  State(D3DRENDERSTATE_FOGENABLE, 1);
}

void D3DLineState(int on) {
  if (on) {
    // Must come first: it turns depth writes back on, and perhaps fog, which the calls below then
    // switch off.
    D3DAlphaState(0);
    State(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    currentSlot = -1;
    D3DSetFogEnable(0);
    D3DZmode(0);
  } else {
    D3DSetFogEnable(1);
    D3DZmode(1);
  }
}

// Out-of-range modes are ignored. The key mode is read when formats are enumerated, so a later
// change leaves the chosen formats as they are until the next attach.
void D3DSetTextureMode(int mode) {
  if (mode < 0 || mode > 12) return;
  textureMode = mode;
  switch (mode) {
    case 0: case 1: case 2: case 6: case 7: case 9: alphaKeyMode = 0; break;
    case 12: alphaKeyMode = 1; break;
    default: alphaKeyMode = 2; break;
  }
}

int D3DGetTextureMode() { return textureMode; }
// A separate list from the key modes: mode 9 answers true with key mode 0, and mode 8 answers
// false with key mode 2.
bool D3DTextureModeHasAlpha() {
  switch (textureMode) {
    case 3: case 4: case 5: case 9: case 10: case 11: case 12: return true;
    default: return false;
  }
}
int D3DAlphaKeyMode() { return alphaKeyMode; }
int D3DLastAlphaState() { return lastAlphaState; }
void D3DSet8BitTextures(int on) { eightBitTextures = on; }
uint16_t D3DPackedClearColour() { return clearColour; }

// ---- attach ----

void D3DSetRenderDefaults() {
  State(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  State(D3DRENDERSTATE_ZENABLE, 1);
  State(D3DRENDERSTATE_ZWRITEENABLE, 1);
  State(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATEREQUAL);
  State(D3DRENDERSTATE_COLORKEYENABLE, 0);
  State(D3DRENDERSTATE_SPECULARENABLE, 0);
  State(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
  State(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
}

bool D3DAttachViewport(IReradoDraw* drawObject, IRerado3D2* d3dObject, IRerado3DDevice2* deviceObject,
                       IRerado3DViewport2* viewportObject, int, int hardware, int, int) {
  if (!drawObject || !d3dObject || !deviceObject || !viewportObject) return false;
  // The material belongs to this code, unlike the four objects passed in, so the one from an
  // earlier attach is released before a new one is made.
  ReleaseObject(background);
  if (d3dObject->CreateMaterial(&background, nullptr) != D3D_OK) return false;
  D3DMATERIAL material;
  material.dwSize = 80;
  material.diffuse.a = 1.0f;
  material.dwRampSize = 1;
  D3DMATERIALHANDLE handle = 0;
  if (background->SetMaterial(&material) != D3D_OK || background->GetHandle(deviceObject, &handle) != D3D_OK ||
      viewportObject->SetBackground(handle) != D3D_OK)
    return false;
  // The pointers change only after the material has worked, so a failed attach leaves the previous
  // ones in place.
  draw = drawObject;
  d3d = d3dObject;
  device = deviceObject;
  viewport = viewportObject;
  hardwareDevice = hardware != 0;
  if (!slots) slots = std::make_unique<D3DTextureSlot[]>(kD3DTextureSlots);  // zeroed
  // Surfaces and handles belong to the earlier device, so every slot number given out before this
  // attach becomes invalid.
  for (int i = 0; i < kD3DTextureSlots; ++i) ClearSlot(slots[i]);
  currentSlot = -1;
  // FormatFound reads and sets these flags during the enumeration, so they must be cleared before
  // it starts.
  mainFound = alphaFound = sixteenFound = false;
  device->EnumTextureFormats(FormatFound, nullptr);
  D3DDEVICEDESC hw, hel;
  device->GetCaps(&hw, &hel);
  D3DSetRenderDefaults();
  if (fogTableSet) SetFogTable();
  return true;
}

// The slot table stays allocated for the next attach. With the pointers null, drawing and state
// calls do nothing and D3DCreateTexture returns -1.
void D3DDetach() {
  D3DReleaseAllTextures();
  ReleaseObject(background);
  draw = nullptr;
  d3d = nullptr;
  device = nullptr;
  viewport = nullptr;
}
