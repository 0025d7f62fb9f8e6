/*
 * Implements the 3D interface on top of the software rasteriser. IRerado3D2 lists the configured
 * drivers and creates a device on a target surface; the device keeps its render states as DWORDs,
 * and DrawPrimitive turns them into a RasterState and passes triangles, lines or points on with
 * it. Drawing is accepted only between BeginScene and EndScene. A texture reaches the device as a
 * surface id in a render state, looked up again at each draw, so the device holds no reference to
 * it. It does hold references to its target and viewports, released in its destructor.
 */
#include "platform/rerado/d3d.h"

#include "platform/rerado/config.h"
#include "platform/rerado/draw_state.h"

using platform::rerado::RasterState;

namespace {

D3DDEVICEDESC DescribeDriver(const platform::rerado::DriverConfig& d) {
  D3DDEVICEDESC desc;
  desc.dcmColorModel = d.colorModel;
  desc.dwDeviceRenderBitDepth = d.renderDepths;
  desc.dwDeviceZBufferBitDepth = d.zDepths;
  desc.dpcTriCaps.dwTextureCaps = d.textures ? D3DPTEXTURECAPS_PERSPECTIVE : 0;
  // Has to follow the line above, as lines take over the finished triangle caps.
  desc.dpcLineCaps = desc.dpcTriCaps;
  return desc;
}

DWORD DepthFlag(int bits) {
  switch (bits) {
    case 8: return DDBD_8;
    case 16: return DDBD_16;
    case 24: return DDBD_24;
    case 32: return DDBD_32;
    // An unlisted depth gives 0, which fails the mask test in CreateDevice whatever the driver
    // supports.
    default: return 0;
  }
}

// Handles start at 1, because a material's GetHandle reads 0 as not yet assigned.
D3DMATERIALHANDLE lastMaterialHandle = 0;

}  // namespace

// ---- textures, materials, viewports ----

IRerado3DTexture2::IRerado3DTexture2(IReradoDrawSurface* surface) : surface_(surface) { surface_->AddRef(); }
// Balances the AddRef of the constructor, which keeps the surface alive as long as this object.
IRerado3DTexture2::~IRerado3DTexture2() { surface_->Release(); }

// The handle is the surface's own id, which DrawPrimitive passes to SurfaceById. Two texture
// objects on one surface therefore give the same handle, and the device is merely checked for
// null.
HRESULT IRerado3DTexture2::GetHandle(IRerado3DDevice2* device, D3DTEXTUREHANDLE* handle) {
  if (!device || !handle) return DDERR_INVALIDPARAMS;
  *handle = surface_->id();
  return D3D_OK;
}

HRESULT IRerado3DTexture2::Load(IRerado3DTexture2* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  return surface_->LoadFrom(source->surface_);
}

HRESULT IRerado3DMaterial2::SetMaterial(const D3DMATERIAL* material) {
  if (!material) return DDERR_INVALIDPARAMS;
  material_ = *material;
  return D3D_OK;
}

HRESULT IRerado3DMaterial2::GetMaterial(D3DMATERIAL* material) const {
  if (!material) return DDERR_INVALIDPARAMS;
  *material = material_;
  return D3D_OK;
}

HRESULT IRerado3DMaterial2::GetHandle(IRerado3DDevice2* device, D3DMATERIALHANDLE* handle) {
  if (!device || !handle) return DDERR_INVALIDPARAMS;
  // Numbered at the first request and kept from then on, so repeated calls return the same handle.
  if (!handle_) handle_ = ++lastMaterialHandle;
  *handle = handle_;
  return D3D_OK;
}

HRESULT IRerado3DViewport2::SetViewport2(const D3DVIEWPORT2* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  // AddViewport has to come first. Once the device is destroyed the viewport is detached, and this
  // fails again.
  if (!device_) return D3DERR_VIEWPORTHASNODEVICE;
  // Checked before anything is stored, so a refused viewport leaves the previous one in force. The
  // pixel sizes are unsigned and can only be 0, while the clip sizes can also be negative.
  if (viewport->dwWidth == 0 || viewport->dwHeight == 0 || viewport->dvClipWidth <= 0 || viewport->dvClipHeight <= 0)
    return DDERR_INVALIDPARAMS;
  viewport_ = *viewport;
  set_ = true;
  return D3D_OK;
}

HRESULT IRerado3DViewport2::GetViewport2(D3DVIEWPORT2* viewport) const {
  if (!viewport) return DDERR_INVALIDPARAMS;
  *viewport = viewport_;
  return D3D_OK;
}

HRESULT IRerado3DViewport2::SetBackground(D3DMATERIALHANDLE material) {
  if (!device_) return D3DERR_VIEWPORTHASNODEVICE;
  background_ = material;
  return D3D_OK;
}

// ---- the device ----

IRerado3DDevice2::IRerado3DDevice2(IReradoDrawSurface* target, bool hardware, const D3DDEVICEDESC& desc)
    : target_(target), hardware_(hardware), desc_(desc) {
  // The device keeps its target alive until its destructor releases it.
  target_->AddRef();
  states_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 0;
  // Read once, here: a z-buffer attached after the device is created does not turn the depth test
  // on, so the caller then has to set this state.
  states_[D3DRENDERSTATE_ZENABLE] = target_->zBuffer() ? 1 : 0;
  states_[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  states_[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  states_[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  states_[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  states_[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
  states_[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
  states_[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
  states_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  states_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  states_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  // Float states hold the bits of the float, so 1.0 is stored as 0x3F800000 and not as 1.
  // RasterStates turns them back with BitsFloat, and callers of SetRenderState must pass them the
  // same way.
  states_[D3DRENDERSTATE_FOGTABLEEND] = FloatBits(1.0f);
  states_[D3DRENDERSTATE_FOGTABLEDENSITY] = FloatBits(1.0f);
}

IRerado3DDevice2::~IRerado3DDevice2() {
  for (IRerado3DViewport2* v : viewports_) {
    // Detached before the release, which may be the last one. A viewport that someone else still
    // holds would otherwise keep a pointer to a destroyed device.
    v->SetDevice(nullptr);
    v->Release();
  }
  target_->Release();
}

HRESULT IRerado3DDevice2::BeginScene() {
  // Scenes do not nest; a second begin fails and leaves the open scene as it was.
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  return D3D_OK;
}

HRESULT IRerado3DDevice2::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  inScene_ = false;
  // DrawPrimitive does not call Touch, so the target is touched once per scene, when it ends.
  target_->Touch();
  return D3D_OK;
}

HRESULT IRerado3DDevice2::AddViewport(IRerado3DViewport2* viewport) {
  // Refusing an added viewport keeps it from being listed twice, which matters because the
  // destructor releases each list entry once.
  if (!viewport || viewport->added()) return DDERR_INVALIDPARAMS;
  viewport->AddRef();
  viewport->SetDevice(this);
  viewports_.push_back(viewport);
  return D3D_OK;
}

HRESULT IRerado3DDevice2::SetCurrentViewport(IRerado3DViewport2* viewport) {
  // Only a viewport in the list can become current, so the list's reference keeps current_ alive.
  for (IRerado3DViewport2* v : viewports_)
    if (v == viewport) {
      current_ = viewport;
      return D3D_OK;
    }
  return DDERR_INVALIDPARAMS;
}

HRESULT IRerado3DDevice2::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The range check guards the array index: 0 and D3DRENDERSTATE_COUNT are both refused. The value
  // itself is stored as given.
  if (static_cast<int>(state) <= 0 || static_cast<int>(state) >= D3DRENDERSTATE_COUNT) return DDERR_INVALIDPARAMS;
  states_[state] = value;
  return D3D_OK;
}

HRESULT IRerado3DDevice2::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
  if (!value || static_cast<int>(state) <= 0 || static_cast<int>(state) >= D3DRENDERSTATE_COUNT)
    return DDERR_INVALIDPARAMS;
  *value = states_[state];
  return D3D_OK;
}

HRESULT IRerado3DDevice2::SetLightState(D3DLIGHTSTATETYPE state, DWORD value) {
  // Light states 1 to 7 are accepted.
  if (static_cast<int>(state) <= 0 || static_cast<int>(state) >= 8) return DDERR_INVALIDPARAMS;
  lightStates_[state] = value;
  return D3D_OK;
}

HRESULT IRerado3DDevice2::GetLightState(D3DLIGHTSTATETYPE state, DWORD* value) const {
  if (!value || static_cast<int>(state) <= 0 || static_cast<int>(state) >= 8) return DDERR_INVALIDPARAMS;
  *value = lightStates_[state];
  return D3D_OK;
}

// Builds a fresh snapshot for each DrawPrimitive call, so a changed state takes effect from the
// next call on. For the on/off states a nonzero value counts as on.
RasterState IRerado3DDevice2::RasterStates() const {
  RasterState s;
  s.zEnable = states_[D3DRENDERSTATE_ZENABLE] != 0;
  s.zWrite = states_[D3DRENDERSTATE_ZWRITEENABLE] != 0;
  s.zFunc = static_cast<int>(states_[D3DRENDERSTATE_ZFUNC]);
  s.perspective = states_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] != 0;
  // A shade mode other than flat is drawn as Gouraud.
  s.gouraud = states_[D3DRENDERSTATE_SHADEMODE] != D3DSHADE_FLAT;
  // The magnification filter alone decides this; the minification filter has no part in it.
  s.bilinear = states_[D3DRENDERSTATE_TEXTUREMAG] == D3DFILTER_LINEAR;
  s.mapBlend = static_cast<int>(states_[D3DRENDERSTATE_TEXTUREMAPBLEND]);
  s.blendEnable = states_[D3DRENDERSTATE_BLENDENABLE] != 0;
  s.srcBlend = static_cast<int>(states_[D3DRENDERSTATE_SRCBLEND]);
  s.destBlend = static_cast<int>(states_[D3DRENDERSTATE_DESTBLEND]);
  s.colorKeyEnable = states_[D3DRENDERSTATE_COLORKEYENABLE] != 0;
  s.specularEnable = states_[D3DRENDERSTATE_SPECULARENABLE] != 0;
  s.cullMode = static_cast<int>(states_[D3DRENDERSTATE_CULLMODE]);
  s.fillMode = static_cast<int>(states_[D3DRENDERSTATE_FILLMODE]);
  s.fogEnable = states_[D3DRENDERSTATE_FOGENABLE] != 0;
  s.fogColor = states_[D3DRENDERSTATE_FOGCOLOR];
  s.fogTableMode = static_cast<int>(states_[D3DRENDERSTATE_FOGTABLEMODE]);
  s.fogTableStart = BitsFloat(states_[D3DRENDERSTATE_FOGTABLESTART]);
  s.fogTableEnd = BitsFloat(states_[D3DRENDERSTATE_FOGTABLEEND]);
  s.fogTableDensity = BitsFloat(states_[D3DRENDERSTATE_FOGTABLEDENSITY]);
  return s;
}

HRESULT IRerado3DDevice2::DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void* vertices, DWORD count,
                                        DWORD) {
  if (vertexType != D3DVT_TLVERTEX) return D3DERR_INVALIDVERTEXTYPE;
  // A null pointer is accepted with a count of 0. Such a call still has to pass the scene and
  // target checks below, and then draws nothing.
  if (!vertices && count) return DDERR_INVALIDPARAMS;
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  if (target_->lost()) return DDERR_SURFACELOST;
  if (target_->locked()) return DDERR_SURFACEBUSY;
  const auto* v = static_cast<const D3DTLVERTEX*>(vertices);
  const platform::rerado::RasterTarget target = target_->Target();
  const RasterState s = RasterStates();
  const platform::rerado::RasterTexture* texture = nullptr;
  // Handle 0 means no texture. An id that is no longer registered, a lost surface or a z-buffer
  // also leaves texture null, so the primitive is drawn untextured and the call does not fail.
  if (const DWORD handle = states_[D3DRENDERSTATE_TEXTUREHANDLE]) {
    IReradoDrawSurface* surface = platform::rerado::SurfaceById(handle);
    if (surface && !surface->lost() && !surface->isZBuffer()) texture = &surface->Texture(s.bilinear);
  }
  using namespace platform::rerado;
  switch (type) {
    case D3DPT_TRIANGLEFAN:
      // Every triangle shares v[0]: five vertices give (0,1,2), (0,2,3) and (0,3,4). Writing i + 1
      // < count avoids count - 1, which would wrap to a huge unsigned number for a count of 0.
      for (DWORD i = 1; i + 1 < count; ++i, ++triangles_) pixels_ += DrawTriangle(target, texture, s, v[0], v[i], v[i + 1]);
      break;
    case D3DPT_TRIANGLELIST:
      // Vertices left over after the last full triple are ignored: seven vertices give two
      // triangles.
      for (DWORD i = 0; i + 2 < count; i += 3, ++triangles_)
        pixels_ += DrawTriangle(target, texture, s, v[i], v[i + 1], v[i + 2]);
      break;
    case D3DPT_TRIANGLESTRIP:
      // Each odd triangle swaps its first two vertices, since the winding of a strip alternates
      // and culling would otherwise drop every second triangle. Four vertices give (0,1,2) and
      // then (2,1,3).
      for (DWORD i = 0; i + 2 < count; ++i, ++triangles_)
        pixels_ += (i & 1) ? DrawTriangle(target, texture, s, v[i + 1], v[i], v[i + 2])
                           : DrawTriangle(target, texture, s, v[i], v[i + 1], v[i + 2]);
      break;
    case D3DPT_LINESTRIP:
      // n vertices give n - 1 joined lines. Lines and points add to pixels_ but not to triangles_.
      for (DWORD i = 0; i + 1 < count; ++i) pixels_ += DrawLine(target, texture, s, v[i], v[i + 1]);
      break;
    case D3DPT_LINELIST:
      for (DWORD i = 0; i + 1 < count; i += 2) pixels_ += DrawLine(target, texture, s, v[i], v[i + 1]);
      break;
    case D3DPT_POINTLIST:
      for (DWORD i = 0; i < count; ++i) pixels_ += DrawPoint(target, texture, s, v[i]);
      break;
    default: return D3DERR_INVALIDPRIMITIVETYPE;
  }
  return D3D_OK;
}

HRESULT IRerado3DDevice2::EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (const DDPIXELFORMAT& f : platform::rerado::Config().textureFormats) {
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat = f;
    // Cancelling ends the list early but is no error, so the result is still D3D_OK. The
    // description is rebuilt for each format, so a callback that alters it does not affect the
    // next one.
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT IRerado3DDevice2::GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* emulation) const {
  // The description goes to the side the driver belongs to and the other side gets a default one.
  // Either pointer may be null when the caller wants just one.
  if (hardware) *hardware = hardware_ ? desc_ : D3DDEVICEDESC();
  if (emulation) *emulation = hardware_ ? D3DDEVICEDESC() : desc_;
  return D3D_OK;
}

HRESULT IRerado3DDevice2::GetRenderTarget(IReradoDrawSurface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  // The caller gets a reference of its own and has to release it.
  target_->AddRef();
  *out = target_;
  return D3D_OK;
}

// ---- the 3D object ----

IRerado3D2::IRerado3D2(std::shared_ptr<platform::rerado::DrawState> state) : state_(std::move(state)) {}

HRESULT IRerado3D2::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  // Taken after the argument check, so a call with a null callback does not use up an armed
  // failure.
  if (const HRESULT failure = platform::rerado::TakeCallFailure(platform::rerado::ReradoCall::EnumDevices))
    return failure;
  for (const auto& d : platform::rerado::Config().drivers) {
    // The callback receives writable pointers, so it gets copies and cannot change the
    // configuration. They last for one round of the loop, so a callback must copy whatever it
    // wants to keep.
    GUID guid = d.guid;
    D3DDEVICEDESC described = DescribeDriver(d);
    D3DDEVICEDESC none;
    std::string description = d.description, name = d.name;
    const HRESULT more = d.hardware ? callback(&guid, description.data(), name.data(), &described, &none, context)
                                    : callback(&guid, description.data(), name.data(), &none, &described, context);
    if (more == DDENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT IRerado3D2::CreateDevice(const GUID& driver, IReradoDrawSurface* target, IRerado3DDevice2** out) {
  if (!target || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // The result was set to null above, so a failure from here on leaves the caller with null and no
  // stale pointer.
  for (const auto& d : platform::rerado::Config().drivers) {
    // The first driver with this GUID decides: if the target fails one of its checks, no later
    // driver is tried.
    if (!(d.guid == driver)) continue;
    DDSURFACEDESC desc;
    target->GetSurfaceDesc(&desc);
    // The target surface must have been created for 3D use; this is tested before its format.
    if (!(desc.ddsCaps.dwCaps & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    // Two conditions apply to the depth: with the default renderDepths 16 and 32 pass, while 24 is
    // refused even for a driver that lists DDBD_24.
    const int bits = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    // The rasteriser writes 16 and 32-bit RGB only.
    if ((bits != 16 && bits != 32) || !(d.renderDepths & DepthFlag(bits))) return DDERR_INVALIDPIXELFORMAT;
    // A hardware driver draws only to video memory; a software one takes a target in either kind.
    if (d.hardware && !target->inVideoMemory()) return D3DERR_INVALID_DEVICE;
    *out = new IRerado3DDevice2(target, d.hardware, DescribeDriver(d));
    return D3D_OK;
  }
  return D3DERR_INVALID_DEVICE;
}

// No reference is kept here, so the new object is the caller's to release. It has to go through
// AddViewport before SetViewport2 accepts values.
HRESULT IRerado3D2::CreateViewport(IRerado3DViewport2** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new IRerado3DViewport2();
  return D3D_OK;
}

HRESULT IRerado3D2::CreateMaterial(IRerado3DMaterial2** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new IRerado3DMaterial2();
  return D3D_OK;
}
