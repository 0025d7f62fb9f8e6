// ReradoInput: the keyboard, mouse and joystick devices, over SDL2.
//
// The keyboard state is 256 bytes indexed by PC scan code (extended keys + 0x80), the mouse
// state the relative motion since the last read and four buttons, the joystick state the axes
// scaled to the range set on them, the hats and 32 buttons. Keys, motion and buttons come from
// the SDL events as they are queued (pushed ones included); joysticks are SDL's. A device of a
// foreground cooperative level loses its acquisition when its window loses the host's focus.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/rerado/ddraw.h"
#include "platform/rerado/rerado_types.h"
#include "platform/win32/window.h"

constexpr DWORD RERADOINPUT_VERSION_3 = 0x0300;
constexpr DWORD RERADOINPUT_VERSION_5 = 0x0500;

// Results (our own numbering). Acquiring an acquired device or polling a device that needs no
// polling gives DI_NOEFFECT, which is a success.
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_INPUTLOST = -0x7FFD0001;
constexpr HRESULT DIERR_NOTACQUIRED = -0x7FFD0002;
constexpr HRESULT DIERR_OTHERAPPHASPRIO = -0x7FFD0003;
constexpr HRESULT DIERR_INVALIDPARAM = -0x7FFD0004;
constexpr HRESULT DIERR_OBJECTNOTFOUND = -0x7FFD0005;
constexpr HRESULT DIERR_DEVICENOTREG = -0x7FFD0006;
constexpr HRESULT DIERR_BADVERSION = -0x7FFD0007;
constexpr HRESULT DIERR_ACQUIRED = -0x7FFD0008;
constexpr HRESULT DIERR_UNPLUGGED = -0x7FFD0009;
constexpr HRESULT DIERR_NOINTERFACE = -0x7FFD000A;

// Device types of EnumDevices and DIDEVICEINSTANCE::dwDevType (low byte).
constexpr DWORD DIDEVTYPE_MOUSE = 2, DIDEVTYPE_KEYBOARD = 3, DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0, DIENUM_CONTINUE = 1;

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 1, DISCL_NONEXCLUSIVE = 2, DISCL_FOREGROUND = 4, DISCL_BACKGROUND = 8;

// Properties and how a property header names its object.
using DIPROPID = int;
constexpr DIPROPID DIPROP_BUFFERSIZE = 1, DIPROP_RANGE = 4, DIPROP_DEADZONE = 5;
constexpr DWORD DIPH_DEVICE = 0, DIPH_BYOFFSET = 1;

struct DIPROPHEADER {
  DWORD dwSize = 0;
  DWORD dwHeaderSize = sizeof(DIPROPHEADER);
  DWORD dwObj = 0;  // DIPH_BYOFFSET: the field's offset in the data format
  DWORD dwHow = DIPH_DEVICE;
};
struct DIPROPDWORD {
  DIPROPHEADER diph{sizeof(DIPROPDWORD)};
  DWORD dwData = 0;
};
struct DIPROPRANGE {
  DIPROPHEADER diph{sizeof(DIPROPRANGE)};
  LONG lMin = 0;
  LONG lMax = 0;
};

// The data formats: which state a device reports (one per device kind).
struct DIDATAFORMAT {
  DWORD dwDevType;
  DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIKeyboard;  // 256 bytes
extern const DIDATAFORMAT c_dfDIMouse;     // DIMOUSESTATE
extern const DIDATAFORMAT c_dfDIJoystick;  // DIJOYSTATE

struct DIMOUSESTATE {
  LONG lX, lY, lZ;
  BYTE rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

struct DIJOYSTATE {
  LONG lX, lY, lZ;
  LONG lRx, lRy, lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];  // hundredths of a degree clockwise from up; 0xFFFFFFFF when centred
  BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);
constexpr DWORD DIJOFS_X = offsetof(DIJOYSTATE, lX), DIJOFS_Y = offsetof(DIJOYSTATE, lY),
                DIJOFS_Z = offsetof(DIJOYSTATE, lZ), DIJOFS_RX = offsetof(DIJOYSTATE, lRx),
                DIJOFS_RY = offsetof(DIJOYSTATE, lRy), DIJOFS_RZ = offsetof(DIJOYSTATE, lRz),
                DIJOFS_SLIDER0 = offsetof(DIJOYSTATE, rglSlider);

struct DIDEVICEINSTANCEA {
  DWORD dwSize = sizeof(DIDEVICEINSTANCEA);
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType = 0;
  char tszInstanceName[MAX_PATH] = {};
  char tszProductName[MAX_PATH] = {};
};

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const IID IID_IReradoInputDevice2;

namespace platform::rerado {
struct InputDeviceState;
}

class IReradoInputDevice : public ReradoObject {
 public:
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  // A null window is allowed only for DISCL_NONEXCLUSIVE | DISCL_BACKGROUND.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header);
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) const;
  HRESULT Acquire();
  HRESULT Unacquire();
  // DIERR_NOTACQUIRED before Acquire, DIERR_INPUTLOST once after the acquisition was lost.
  HRESULT GetDeviceState(DWORD size, void* data);
  // IID_IReradoInputDevice2 gives the same device with a new reference.
  HRESULT QueryInterface(const IID& iid, void** out);

  // For tests: whether the device is acquired now.
  bool acquired() const;

 protected:
  explicit IReradoInputDevice(platform::rerado::InputDeviceState* state) : state_(state) {}
  ~IReradoInputDevice() override;
  platform::rerado::InputDeviceState* state_;
};

// The second device interface: polling (joysticks read their new values here).
class IReradoInputDevice2 : public IReradoInputDevice {
 public:
  HRESULT Poll();

 private:
  friend class IReradoInput;
  explicit IReradoInputDevice2(platform::rerado::InputDeviceState* state) : IReradoInputDevice(state) {}
};

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* context);

class IReradoInput : public ReradoObject {
 public:
  explicit IReradoInput(DWORD version) : version_(version) {}
  // GUID_SysKeyboard, GUID_SysMouse or a joystick's instance GUID from EnumDevices.
  HRESULT CreateDevice(const GUID& guid, IReradoInputDevice** out, void* outer);
  // Joysticks are known from version 5.00 on; a version 3.00 object lists none.
  HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD flags);

 protected:
  ~IReradoInput() override = default;

 private:
  DWORD version_;
};

// Versions 3.00 and 5.00 are known; any other gives DIERR_BADVERSION.
HRESULT ReradoInputCreateA(HINSTANCE instance, DWORD version, IReradoInput** out, void* outer);

namespace platform::rerado {
// Every acquired device loses its acquisition, as when its window loses the focus (tests).
void LoseInput();
// Forgets the keys and buttons held and the windows in the background (tests).
void ResetInput();
// Makes the next ReradoInputCreateA of a version fail (tests of the failure path).
void FailNextInputCreate(DWORD version);
}  // namespace platform::rerado
