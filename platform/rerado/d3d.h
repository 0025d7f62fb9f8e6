// Rerado3D: the 3D object, its devices (the software rasteriser), viewports, materials and
// texture interfaces.
#pragma once
#include <memory>
#include <vector>

#include "platform/rerado/ddraw.h"
#include "platform/rerado/rasterizer.h"

// The texture, material and viewport classes take the device by pointer ahead of its definition,
// so the name alone must be declared here.
class IRerado3DDevice2;

// A second face of a surface, made by IReradoDrawSurface::QueryInterface when the surface has the
// texture capability. Each query makes a new object with a reference count of its own.
class IRerado3DTexture2 : public ReradoObject {
 public:
  explicit IRerado3DTexture2(IReradoDrawSurface* surface);
  // The handle a device draws the texture by (TEXTUREHANDLE render state).
  HRESULT GetHandle(IRerado3DDevice2* device, D3DTEXTUREHANDLE* handle);
  // Copies the source texture's pixels (and palette entries) into this one.
  HRESULT Load(IRerado3DTexture2* source);

 protected:
  // Protected, so outside code can't delete the object or put it on the stack. It goes when
  // Release brings its count to zero.
  ~IRerado3DTexture2() override;

 private:
  IReradoDrawSurface* surface_;
};

class IRerado3DMaterial2 : public ReradoObject {
 public:
  HRESULT SetMaterial(const D3DMATERIAL* material);
  HRESULT GetMaterial(D3DMATERIAL* material) const;
  HRESULT GetHandle(IRerado3DDevice2* device, D3DMATERIALHANDLE* handle);

 private:
  D3DMATERIAL material_;
  D3DMATERIALHANDLE handle_ = 0;
};

class IRerado3DViewport2 : public ReradoObject {
 public:
  HRESULT SetViewport2(const D3DVIEWPORT2* viewport);
  HRESULT GetViewport2(D3DVIEWPORT2* viewport) const;
  HRESULT SetBackground(D3DMATERIALHANDLE material);
  bool added() const { return device_ != nullptr; }
  // Stores a plain pointer and takes no reference. A device makes added() true, and null makes it
  // false again.
  void SetDevice(IRerado3DDevice2* device) { device_ = device; }
  D3DMATERIALHANDLE background() const { return background_; }

 private:
  D3DVIEWPORT2 viewport_;
  D3DMATERIALHANDLE background_ = 0;
  bool set_ = false;
  IRerado3DDevice2* device_ = nullptr;
};

using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* guid, const char* description, const char* name,
                                             D3DDEVICEDESC* hardware, D3DDEVICEDESC* emulation, void* context);
using LPD3DENUMTEXTUREFORMATSCALLBACK = HRESULT (*)(DDSURFACEDESC* format, void* context);

class IRerado3DDevice2 : public ReradoObject {
 public:
  IRerado3DDevice2(IReradoDrawSurface* target, bool hardware, const D3DDEVICEDESC& desc);

  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT AddViewport(IRerado3DViewport2* viewport);
  HRESULT SetCurrentViewport(IRerado3DViewport2* viewport);
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
  HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value);
  HRESULT GetLightState(D3DLIGHTSTATETYPE state, DWORD* value) const;
  // Pre-transformed vertices only (D3DVT_TLVERTEX), drawn between BeginScene and EndScene.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void* vertices, DWORD count, DWORD flags);
  HRESULT EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context);
  HRESULT GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* emulation) const;
  HRESULT GetRenderTarget(IReradoDrawSurface** out);

  // Counts of what was drawn since the device was made (benchmarks, the frame-rate text).
  long triangles() const { return triangles_; }
  long pixels() const { return pixels_; }
  // The render states as the rasteriser takes them (tests).
  platform::rerado::RasterState RasterStates() const;

 protected:
  ~IRerado3DDevice2() override;

 private:
  IReradoDrawSurface* target_;
  bool hardware_;
  D3DDEVICEDESC desc_;
  bool inScene_ = false;
  // Plain pointers: the vector releases nothing when it goes, so any reference held for an entry
  // has to be given back by hand.
  std::vector<IRerado3DViewport2*> viewports_;
  IRerado3DViewport2* current_ = nullptr;
  // Indexed storage, so a state number must be below D3DRENDERSTATE_COUNT before it is used here.
  // The initialiser zeroes every slot.
  DWORD states_[D3DRENDERSTATE_COUNT] = {};
  // Eight slots, zeroed at construction. A light state must be checked to be below 8 before it
  // indexes this array.
  DWORD lightStates_[8] = {};
  long triangles_ = 0;
  long pixels_ = 0;
};

// Made by IReradoDraw::QueryInterface, which hands over its own DrawState, so both objects see one
// display mode, window and video-memory count.
class IRerado3D2 : public ReradoObject {
 public:
  explicit IRerado3D2(std::shared_ptr<platform::rerado::DrawState> state);
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context);
  HRESULT CreateDevice(const GUID& driver, IReradoDrawSurface* target, IRerado3DDevice2** out);
  HRESULT CreateViewport(IRerado3DViewport2** out, void* outer);
  HRESULT CreateMaterial(IRerado3DMaterial2** out, void* outer);

 private:
  // Shared ownership: the state stays alive for this object even after the display object that
  // made it has been released.
  std::shared_ptr<platform::rerado::DrawState> state_;
};
