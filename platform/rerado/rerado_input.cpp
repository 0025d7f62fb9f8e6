/*
 * Turns SDL's event stream and joystick handles into device snapshots that a program reads when it
 * likes. An event watch writes key and button levels into one shared host record and adds motion
 * and fresh presses to each acquired device; GetDeviceState merges the two and clears the device's
 * part. Joysticks bypass the events and are read from SDL directly. A caller creates the input
 * object, creates a device, sets its data format and cooperative level, acquires it, then reads.
 * Losing the focus or the joystick ends an acquisition, and the caller has to acquire again.
 */
#include "platform/rerado/rerado_input.h"

#include "platform/sdl/sdl_binding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "platform/win32/message.h"

const DIDATAFORMAT c_dfDIKeyboard = {DIDEVTYPE_KEYBOARD, 256};
const DIDATAFORMAT c_dfDIMouse = {DIDEVTYPE_MOUSE, sizeof(DIMOUSESTATE)};
const DIDATAFORMAT c_dfDIJoystick = {DIDEVTYPE_JOYSTICK, sizeof(DIJOYSTATE)};

const GUID GUID_SysKeyboard = {0x52494B42, 0, 0, {1}};
const GUID GUID_SysMouse = {0x52494D53, 0, 0, {2}};
const IID IID_IReradoInputDevice2 = {0x52494432, 0, 0, {3}};

namespace {
// A joystick's instance GUID: this mark, and SDL's instance id in data2 (low) and data3 (high).
constexpr uint32_t kJoystickMark = 0x52494A53;
}  // namespace

namespace platform::rerado {

// One joystick axis as the data format sees it (a field of DIJOYSTATE).
struct JoyAxis {
  int sdlAxis = -1;  // -1: the joystick has no such axis
  // With this default range a centred stick reads 32768: the middle is 32767.5, and lround rounds
  // halves away from zero.
  LONG min = 0, max = 65535;
  DWORD deadZone = 0;  // in 1/10000 of the half range
};
constexpr int kJoyAxisFields = 8;  // lX, lY, lZ, lRx, lRy, lRz, rglSlider[0], rglSlider[1]
// The field each SDL axis fills, in SDL's order: a stick's X and Y, its twist, its throttle,
// then the rest.
constexpr int kFieldOfSdlAxis[kJoyAxisFields] = {0, 1, 5, 6, 2, 3, 4, 7};

// Belongs to one IReradoInputDevice, which deletes it; host.devices holds a second, non-owning
// pointer that must be removed first.
struct InputDeviceState {
  DWORD kind = 0;
  const DIDATAFORMAT* format = nullptr;
  HWND window = nullptr;
  DWORD cooperation = 0;
  // acquired and lost are never both true. lost remembers that an acquisition was taken away
  // rather than given up, which decides the error the next read returns.
  bool acquired = false;
  bool lost = false;
  // Whether this device itself switched SDL to relative mouse mode. The mode is global, so only
  // the device that turned it on may turn it off.
  bool relativeMode = false;
  DWORD bufferSize = 0;
  DIDEVICEINSTANCEA info;
  LONG motion[3] = {};  // mouse: x, y, wheel since the last read
  // Keys (keyboard) or buttons (mouse) pressed since the last read: a press and release that
  // both come between two reads still reads as down once.
  uint8_t pressed[256] = {};
  SDL_Joystick* joystick = nullptr;
  JoyAxis axes[kJoyAxisFields];
};

namespace {

struct Host {
  uint8_t keys[256] = {};
  uint8_t buttons[4] = {};
  std::set<HWND> background;  // windows that lost the host's focus
  std::vector<InputDeviceState*> devices;
  DWORD failVersion = 0;
  bool joysticksReady = false;
};
Host host;

// A window counts as being in front until a focus loss has been seen for it, so one that has had
// no focus event yet passes.
bool Foreground(HWND window) {
  return window && IsWindow(window) && !IsIconic(window) && host.background.count(window) == 0;
}

void SetRelative(InputDeviceState* d, bool on) {
  if (d->relativeMode == on) return;
  d->relativeMode = on;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Leaves relative mouse mode alone; the next GetDeviceState or Unacquire releases the pointer. A
// device that is not acquired is skipped, so it goes on reporting "not acquired" instead of
// "lost".
void LoseDevice(InputDeviceState* d) {
  if (!d->acquired) return;
  d->acquired = false;
  d->lost = true;
}

// SDL numbers the middle button before the right one, while the state array has right at 1 and
// middle at 2. Buttons beyond the fourth give -1 and are dropped by the caller.
int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

// Notes a press for every acquired device of the kind.
void Latch(DWORD kind, int index) {
  for (InputDeviceState* d : host.devices)
    if (d->kind == kind && d->acquired) d->pressed[index] = 0x80;
}

// Sees every SDL event as it is queued, real or pushed.
int WatchEvents(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool extended = false;
      const int code = platform::PcScanCode(e->key.keysym.scancode, &extended);
      if (!code) break;
      // Extended keys share a code with a plain key and differ by the top bit: code 0x1D is stored
      // at 0x1D, its extended twin at 0x9D.
      const int index = code | (extended ? 0x80 : 0);
      host.keys[index] = e->type == SDL_KEYDOWN ? 0x80 : 0;
      if (e->type == SDL_KEYDOWN) Latch(DIDEVTYPE_KEYBOARD, index);
      break;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      // Each acquired mouse device keeps its own total, so one device's read does not take motion
      // away from another.
      for (InputDeviceState* d : host.devices) {
        if (d->kind != DIDEVTYPE_MOUSE || !d->acquired) continue;
        if (e->type == SDL_MOUSEMOTION) {
          d->motion[0] += e->motion.xrel;
          d->motion[1] += e->motion.yrel;
        } else {
          d->motion[2] += e->wheel.y * 120;  // one notch of the wheel
        }
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (const int i = ButtonIndex(e->button.button); i >= 0) {
        host.buttons[i] = e->type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
        if (e->type == SDL_MOUSEBUTTONDOWN) Latch(DIDEVTYPE_MOUSE, i);
      }
      break;
    case SDL_WINDOWEVENT: {
      HWND w = platform::WindowFromPresentationId(e->window.windowID);
      if (!w) break;
      // Regaining the focus only lets Acquire succeed again; devices lost earlier stay lost until
      // the program acquires them.
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) host.background.erase(w);
      if (e->window.event != SDL_WINDOWEVENT_FOCUS_LOST) break;
      host.background.insert(w);
      // Keys and buttons held when the focus went are not seen going up.
      std::fill(std::begin(host.keys), std::end(host.keys), 0);
      std::fill(std::begin(host.buttons), std::end(host.buttons), 0);
      // Background devices, and those tied to another window, keep their acquisition, but they too
      // see the shared key and button levels cleared above.
      for (InputDeviceState* d : host.devices)
        if (d->window == w && (d->cooperation & DISCL_FOREGROUND)) LoseDevice(d);
      break;
    }
    default:
      break;
  }
  return 1;
}

void WatchHost() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
  // Stopping SDL's event loop forgets the watches, so the watch is set afresh each time.
  SDL_DelEventWatch(WatchEvents, nullptr);
  // Adding the watch without the removal above would register it twice when a second input object
  // is created, and every mouse motion would be counted double.
  SDL_AddEventWatch(WatchEvents, nullptr);
}

// Starts SDL's joystick subsystem on first need. A failure is not remembered, so the next call
// tries again.
bool ReadyJoysticks() {
  if (!host.joysticksReady) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    host.joysticksReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }
  return host.joysticksReady;
}

// Splits the instance id over two 16-bit fields, which CreateDevice joins again: id 0x00012345
// becomes data2 0x2345 and data3 0x0001.
GUID JoystickGuid(SDL_JoystickID id) {
  GUID g;
  g.data1 = kJoystickMark;
  g.data2 = static_cast<uint16_t>(static_cast<uint32_t>(id) & 0xFFFF);
  g.data3 = static_cast<uint16_t>(static_cast<uint32_t>(id) >> 16);
  return g;
}

// Resets the whole record first, which restores dwSize and wipes the previous names, as
// EnumDevices reuses one record for all its callbacks. Names too long for the field are cut and
// still terminated.
void FillInfo(DIDEVICEINSTANCEA* info, const GUID& instance, DWORD kind, const char* name) {
  *info = DIDEVICEINSTANCEA();
  info->guidInstance = instance;
  info->guidProduct = instance;
  info->dwDevType = kind;
  std::snprintf(info->tszInstanceName, sizeof info->tszInstanceName, "%s", name ? name : "Joystick");
  std::snprintf(info->tszProductName, sizeof info->tszProductName, "%s", name ? name : "Joystick");
}

// A raw SDL axis value scaled to the axis's range, the dead zone around the centre cut out.
LONG ScaleAxis(const JoyAxis& a, Sint16 raw) {
  // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
  const double value = std::clamp(raw / 32767.0, -1.0, 1.0);
  const double dead = std::min(a.deadZone, DWORD(10000)) / 10000.0;
  double v = 0;
  // What lies outside the dead zone is stretched back over the full range, so the value does not
  // jump at its edge. With a dead zone of 2000 (0.2), a deflection of 0.6 gives (0.6 - 0.2) / 0.8
  // = 0.5, which in a range of 0..1000 is 750. A dead zone of 10000 always gives the centre, and
  // the test on dead also avoids dividing by zero.
  if (std::abs(value) > dead && dead < 1.0) v = (value < 0 ? -1 : 1) * (std::abs(value) - dead) / (1.0 - dead);
  // Worked out in double because the sum or difference of two extreme LONG limits would overflow.
  const double centre = (double(a.min) + double(a.max)) / 2;
  const double half = (double(a.max) - double(a.min)) / 2;
  return static_cast<LONG>(std::lround(centre + v * half));
}

DWORD HatAngle(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

void ReadJoystick(InputDeviceState* d, DIJOYSTATE* out) {
  std::memset(out, 0, sizeof *out);
  // The order must match the fields' order in DIJOYSTATE, since SetProperty finds an axis by
  // dividing the field's byte offset by 4.
  LONG* fields[kJoyAxisFields] = {&out->lX, &out->lY, &out->lZ, &out->lRx, &out->lRy, &out->lRz,
                                  &out->rglSlider[0], &out->rglSlider[1]};
  for (int f = 0; f < kJoyAxisFields; ++f) {
    const JoyAxis& a = d->axes[f];
    // A field without an SDL axis stays 0, whatever range was set on it.
    if (a.sdlAxis >= 0) *fields[f] = ScaleAxis(a, SDL_JoystickGetAxis(d->joystick, a.sdlAxis));
  }
  // Hats the joystick lacks are reported as centred; leaving them 0 would mean "pushed up".
  for (int i = 0; i < 4; ++i)
    out->rgdwPOV[i] = i < SDL_JoystickNumHats(d->joystick) ? HatAngle(SDL_JoystickGetHat(d->joystick, i)) : 0xFFFFFFFFu;
  const int buttons = std::min(32, SDL_JoystickNumButtons(d->joystick));
  for (int i = 0; i < buttons; ++i) out->rgbButtons[i] = SDL_JoystickGetButton(d->joystick, i) ? 0x80 : 0;
}

}  // namespace

void LoseInput() {
  for (InputDeviceState* d : host.devices) LoseDevice(d);
}

void FailNextInputCreate(DWORD version) { host.failVersion = version; }

// Does not touch the devices: their acquisition, unread motion and latched presses remain.
void ResetInput() {
  std::fill(std::begin(host.keys), std::end(host.keys), 0);
  std::fill(std::begin(host.buttons), std::end(host.buttons), 0);
  host.background.clear();
}

}  // namespace platform::rerado

using platform::rerado::host;
using platform::rerado::InputDeviceState;

// ---- devices ----

IReradoInputDevice::~IReradoInputDevice() {
  // Must come while state_ is still alive: it gives the pointer back if this device holds relative
  // mode.
  Unacquire();
  if (state_->joystick) SDL_JoystickClose(state_->joystick);
  auto& all = host.devices;
  // The event watch walks this list, so the pointer has to be gone from it before the state is
  // deleted.
  all.erase(std::remove(all.begin(), all.end(), state_), all.end());
  delete state_;
}

bool IReradoInputDevice::acquired() const { return state_->acquired; }

// Keeps the caller's pointer, not a copy, so the format must outlive its use here. GetDeviceState
// later checks the buffer size against it.
HRESULT IReradoInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
  if (state_->acquired) return DIERR_ACQUIRED;
  if (!format || format->dwDevType != state_->kind) return DIERR_INVALIDPARAM;
  state_->format = format;
  return DI_OK;
}

HRESULT IReradoInputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
  if (state_->acquired) return DIERR_ACQUIRED;
  // Exactly one flag of each pair must be set: EXCLUSIVE | FOREGROUND (5) passes, while EXCLUSIVE
  // | NONEXCLUSIVE (3) fails for having both shares and no scope.
  const bool oneShare = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
  const bool oneScope = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
  if (!oneShare || !oneScope) return DIERR_INVALIDPARAM;
  // Without a window a device can only share the input in the background.
  if (window ? !IsWindow(window) : flags != (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
  state_->window = window;
  state_->cooperation = flags;
  return DI_OK;
}

HRESULT IReradoInputDevice::SetProperty(DIPROPID property, const DIPROPHEADER* header) {
  if (!header) return DIERR_INVALIDPARAM;
  // The buffer size may be set on any kind of device, even an acquired one; range and dead zone
  // need a joystick that is not acquired.
  if (property == DIPROP_BUFFERSIZE) {
    if (header->dwHow != DIPH_DEVICE || header->dwSize != sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
    state_->bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    return DI_OK;
  }
  if (property != DIPROP_RANGE && property != DIPROP_DEADZONE) return DIERR_INVALIDPARAM;
  if (state_->acquired) return DIERR_ACQUIRED;
  if (state_->kind != DIDEVTYPE_JOYSTICK) return DIERR_OBJECTNOTFOUND;
  const bool range = property == DIPROP_RANGE;
  // The size shows which structure the header begins, so it is checked before the casts below. All
  // values are validated before the loop at the end, so a refused call changes no axis.
  if (header->dwSize != (range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD))) return DIERR_INVALIDPARAM;
  LONG lo = 0, hi = 0;
  DWORD dead = 0;
  if (range) {
    lo = reinterpret_cast<const DIPROPRANGE*>(header)->lMin;
    hi = reinterpret_cast<const DIPROPRANGE*>(header)->lMax;
    if (lo >= hi) return DIERR_INVALIDPARAM;
  } else {
    dead = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    if (dead > 10000) return DIERR_INVALIDPARAM;
  }
  int first = 0, last = platform::rerado::kJoyAxisFields - 1;
  if (header->dwHow == DIPH_BYOFFSET) {
    // Offset 20 (lRz) selects field 5; offset 32, the first hat, lies past the eight axes and is
    // refused, as is an offset inside a field.
    if (header->dwObj % 4 != 0 || header->dwObj / 4 >= DWORD(platform::rerado::kJoyAxisFields))
      return DIERR_OBJECTNOTFOUND;
    first = last = int(header->dwObj / 4);
    // Naming an absent axis is an error, whereas a setting for the whole device is simply stored
    // on absent axes as well.
    if (state_->axes[first].sdlAxis < 0) return DIERR_OBJECTNOTFOUND;
  } else if (header->dwHow != DIPH_DEVICE) {
    return DIERR_INVALIDPARAM;
  }
  for (int f = first; f <= last; ++f) {
    platform::rerado::JoyAxis& a = state_->axes[f];
    if (range) {
      a.min = lo;
      a.max = hi;
    } else {
      a.deadZone = dead;
    }
  }
  return DI_OK;
}

HRESULT IReradoInputDevice::GetDeviceInfo(DIDEVICEINSTANCEA* info) const {
  // The caller must leave dwSize at the structure's size, as its default initialiser sets it.
  if (!info || info->dwSize != sizeof(DIDEVICEINSTANCEA)) return DIERR_INVALIDPARAM;
  *info = state_->info;
  return DI_OK;
}

HRESULT IReradoInputDevice::Acquire() {
  InputDeviceState* d = state_;
  if (!d->format) return DIERR_INVALIDPARAM;
  // Tested before the acquired check, so a joystick pulled out while acquired reports
  // DIERR_UNPLUGGED and not DI_NOEFFECT.
  if (d->joystick && !SDL_JoystickGetAttached(d->joystick)) return DIERR_UNPLUGGED;
  if (d->acquired) return DI_NOEFFECT;
  if ((d->cooperation & DISCL_FOREGROUND) && !platform::rerado::Foreground(d->window)) return DIERR_OTHERAPPHASPRIO;
  d->acquired = true;
  d->lost = false;
  // Drops motion and presses an earlier acquisition left unread. The shared key levels are kept,
  // so a key already held reads as down at once.
  std::fill(std::begin(d->motion), std::end(d->motion), 0);
  std::fill(std::begin(d->pressed), std::end(d->pressed), 0);
  // An exclusive mouse belongs to the program: the pointer is held and only motion is seen.
  if (d->kind == DIDEVTYPE_MOUSE && (d->cooperation & DISCL_EXCLUSIVE)) platform::rerado::SetRelative(d, true);
  return DI_OK;
}

HRESULT IReradoInputDevice::Unacquire() {
  InputDeviceState* d = state_;
  // Done before the acquired check because a device that lost its acquisition can still be holding
  // the pointer.
  platform::rerado::SetRelative(d, false);
  d->lost = false;
  if (!d->acquired) return DI_NOEFFECT;
  d->acquired = false;
  return DI_OK;
}

HRESULT IReradoInputDevice::GetDeviceState(DWORD size, void* data) {
  InputDeviceState* d = state_;
  if (!data || !d->format || size != d->format->dwDataSize) return DIERR_INVALIDPARAM;
  // A joystick pulled out becomes a loss here, so this same call goes on to return
  // DIERR_INPUTLOST.
  if (d->joystick && d->acquired && !SDL_JoystickGetAttached(d->joystick)) platform::rerado::LoseDevice(d);
  if (!d->acquired) {
    platform::rerado::SetRelative(d, false);
    if (!d->lost) return DIERR_NOTACQUIRED;
    d->lost = false;
    return DIERR_INPUTLOST;
  }
  if (d->kind == DIDEVTYPE_KEYBOARD) {
    uint8_t* keys = static_cast<uint8_t*>(data);
    // A key tapped between two reads has level 0 but latch 0x80, so it reads 0x80 now and 0 next
    // time. A held key goes on reading 0x80 from its level.
    for (int i = 0; i < 256; ++i) keys[i] = host.keys[i] | d->pressed[i];
    std::fill(std::begin(d->pressed), std::end(d->pressed), 0);
  } else if (d->kind == DIDEVTYPE_MOUSE) {
    DIMOUSESTATE* m = static_cast<DIMOUSESTATE*>(data);
    m->lX = d->motion[0];
    m->lY = d->motion[1];
    m->lZ = d->motion[2];
    for (int i = 0; i < 4; ++i) m->rgbButtons[i] = host.buttons[i] | d->pressed[i];
    std::fill(std::begin(d->motion), std::end(d->motion), 0);
    std::fill(std::begin(d->pressed), std::end(d->pressed), 0);
  } else {
    // Joystick buttons have no latch: a press and release between two updates goes unseen.
    platform::rerado::ReadJoystick(d, static_cast<DIJOYSTATE*>(data));
  }
  return DI_OK;
}

HRESULT IReradoInputDevice::QueryInterface(const IID& iid, void** out) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (!(iid == IID_IReradoInputDevice2)) return DIERR_NOINTERFACE;
  AddRef();
  // Every device is made as the second interface.
  *out = static_cast<IReradoInputDevice2*>(this);
  return DI_OK;
}

HRESULT IReradoInputDevice2::Poll() {
  // Reports a loss without clearing it, unlike GetDeviceState, so polling first does not hide
  // DIERR_INPUTLOST from the read that follows.
  if (!state_->acquired) return state_->lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
  if (!state_->joystick) return DI_NOEFFECT;
  SDL_JoystickUpdate();
  return DI_OK;
}

// ---- the input object ----

HRESULT IReradoInput::CreateDevice(const GUID& guid, IReradoInputDevice** out, void*) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  auto* d = new InputDeviceState;
  if (guid == GUID_SysKeyboard) {
    d->kind = DIDEVTYPE_KEYBOARD;
    platform::rerado::FillInfo(&d->info, guid, d->kind, "Keyboard");
  } else if (guid == GUID_SysMouse) {
    d->kind = DIDEVTYPE_MOUSE;
    platform::rerado::FillInfo(&d->info, guid, d->kind, "Mouse");
  } else if (guid.data1 == kJoystickMark && version_ >= RERADOINPUT_VERSION_5 && platform::rerado::ReadyJoysticks()) {
    const auto id = static_cast<SDL_JoystickID>(uint32_t(guid.data2) | (uint32_t(guid.data3) << 16));
    // SDL opens joysticks by list position, which can shift as devices come and go, so the lasting
    // instance id is looked up in the current list.
    for (int i = 0; i < SDL_NumJoysticks() && !d->joystick; ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) d->joystick = SDL_JoystickOpen(i);
    if (d->joystick) {
      d->kind = DIDEVTYPE_JOYSTICK;
      platform::rerado::FillInfo(&d->info, guid, d->kind, SDL_JoystickName(d->joystick));
      const int n = std::min(SDL_JoystickNumAxes(d->joystick), platform::rerado::kJoyAxisFields);
      // SDL's axis 2 goes to field 5 (lRz) and axis 3 to field 6 (the first slider). Axes beyond
      // the eighth are ignored.
      for (int i = 0; i < n; ++i) d->axes[platform::rerado::kFieldOfSdlAxis[i]].sdlAxis = i;
    }
  }
  // kind is still 0 when no branch matched or the joystick could not be opened. No joystick handle
  // is open then, so deleting the state is enough.
  if (!d->kind) {
    delete d;
    return DIERR_DEVICENOTREG;
  }
  host.devices.push_back(d);
  *out = new IReradoInputDevice2(d);
  return DI_OK;
}

// The callback gets a pointer to one local record that is refilled for each device, so it must
// copy what it wants to keep. Stopping early still returns DI_OK.
HRESULT IReradoInput::EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD) {
  if (!callback) return DIERR_INVALIDPARAM;
  DIDEVICEINSTANCEA info;
  if (devType == 0 || devType == DIDEVTYPE_KEYBOARD) {
    platform::rerado::FillInfo(&info, GUID_SysKeyboard, DIDEVTYPE_KEYBOARD, "Keyboard");
    if (callback(&info, context) == DIENUM_STOP) return DI_OK;
  }
  if (devType == 0 || devType == DIDEVTYPE_MOUSE) {
    platform::rerado::FillInfo(&info, GUID_SysMouse, DIDEVTYPE_MOUSE, "Mouse");
    if (callback(&info, context) == DIENUM_STOP) return DI_OK;
  }
  if ((devType == 0 || devType == DIDEVTYPE_JOYSTICK) && version_ >= RERADOINPUT_VERSION_5 &&
      platform::rerado::ReadyJoysticks()) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      platform::rerado::FillInfo(&info, platform::rerado::JoystickGuid(SDL_JoystickGetDeviceInstanceID(i)),
                                 DIDEVTYPE_JOYSTICK, SDL_JoystickNameForIndex(i));
      if (callback(&info, context) == DIENUM_STOP) return DI_OK;
    }
  }
  return DI_OK;
}

HRESULT ReradoInputCreateA(HINSTANCE, DWORD version, IReradoInput** out, void*) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (version != RERADOINPUT_VERSION_3 && version != RERADOINPUT_VERSION_5) return DIERR_BADVERSION;
  // The requested failure happens once and only for its own version; a request for the other
  // version stays pending. version is never 0 here, so 0 can stand for "none".
  if (host.failVersion == version) {
    host.failVersion = 0;
    return DIERR_BADVERSION;
  }
  platform::rerado::WatchHost();
  *out = new IReradoInput(version);
  return DI_OK;
}
