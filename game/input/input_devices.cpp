/*
 * Creates the keyboard, mouse and joysticks, keeps them in the shared Input table and reads their
 * state. CreateInputDevices empties the table, then adds the keyboard, the optional mouse and the
 * joysticks in that order, which the joystick's index depends on. Each creation function sets up
 * its device before RegisterInputDevice takes it over. Nothing is acquired during creation;
 * ReadDeviceState does that when a read first needs it, and PollKeyboard builds its flags on top
 * of that.
 */
#include "game/input/input_devices.h"

#include "game/input/control_tables.h"
#include "inc/input/process_helpers.h"
#include "inc/startup/fatal_stop.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/message.h"

InputDevices Input;

namespace {

HWND inputWindow = nullptr;

// The main window, or without one any window of the program; null when there is none.
HWND CooperationWindow() {
  // The stored handle can outlive its window, so it is checked at each use before falling back to
  // the active window and then to any live one.
  if (inputWindow && IsWindow(inputWindow)) return inputWindow;
  if (HWND active = GetActiveWindow()) return active;
  HWND any[1];
  return platform::LiveWindows(any, 1) > 0 ? any[0] : nullptr;
}

// Without any window (a mission loaded by a test) the devices read in the background.
DWORD Cooperation(HWND window, DWORD wanted) {
  return window ? wanted : DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
}

// The axis is a byte offset into the device's data format, so SetDataFormat has to come before
// this call. A range of 256 gives values from -256 to 256. The result goes out through the
// pointer, letting the caller test several axes together.
void SetAxisRange(IReradoInputDevice* device, DWORD axis, int range, HRESULT* result) {
  DIPROPRANGE r;
  r.diph.dwHow = DIPH_BYOFFSET;
  r.diph.dwObj = axis;
  r.lMin = -range;
  r.lMax = range;
  *result = device->SetProperty(DIPROP_RANGE, &r.diph);
}

void SetDeadZone(IReradoInputDevice* device, DWORD axis, DWORD zone, HRESULT* result) {
  DIPROPDWORD d;
  d.diph.dwHow = DIPH_BYOFFSET;
  d.diph.dwObj = axis;
  d.dwData = zone;
  *result = device->SetProperty(DIPROP_DEADZONE, &d.diph);
}

bool Failed(HRESULT r) { return r < 0; }

}  // namespace

void SetInputWindow(HWND window) { inputWindow = window; }

const char* CreateInputDevices(int axisRange, int wantJoystick, int wantMouse) {
  ReleaseInputDevices();
  Input.axisRange = axisRange;
  IReradoInput* input = nullptr;
  if (Failed(ReradoInputCreateA(nullptr, RERADOINPUT_VERSION_3, &input, nullptr))) {
    OutputDebugStringA("ReradoInputCreate 3.0 FAILED\n");
    FatalShutdown("ReradoInputCreate 3.0 failed.");
    return "No joystick found";
  }
  CreateKeyboard(input);
  // The keyboard device holds its own references, so it outlives this object, and the variable is
  // free for the 5.0 one.
  input->Release();
  input = nullptr;
  if (Failed(ReradoInputCreateA(nullptr, RERADOINPUT_VERSION_5, &input, nullptr))) {
    FatalShutdown("ReradoInputCreate 5.0 FAILED - no joystick support");
    return "No joystick found";
  }
  // Stored before the devices are made, so that ReleaseInputDevices can release it later.
  Input.input = input;
  if (wantMouse) CreateMouse(input);
  if (wantJoystick) {
    input->EnumDevices(DIDEVTYPE_JOYSTICK, SetUpJoystick, input, DIEDFL_ATTACHEDONLY);
    // Registration order fixes the index: keyboard 0, mouse 1, first joystick 2, or 1 when no
    // mouse is wanted. If no joystick was registered, the index equals the count and the selection
    // fails.
    if (SelectJoystick(wantMouse ? 2 : 1)) {
      Input.joystickOn = 1;
      OutputDebugStringA("JOYSTICK: OK\n");
      return "Joystick Found";
    }
  }
  // Without a joystick the 5.0 object is dropped and its pointer cleared, so that a later release
  // does not free it twice. The keyboard and any mouse stay registered and readable.
  Input.input->Release();
  Input.input = nullptr;
  Input.joystickOn = 0;
  OutputDebugStringA("JOYSTICK: FAILED\n");
  return "No joystick found";
}

void CreateKeyboard(IReradoInput* input) {
  IReradoInputDevice* keyboard = nullptr;
  if (Failed(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr))) {
    FatalShutdown("IReradoInput::CreateDevice FAILED");
    return;
  }
  if (Failed(keyboard->SetDataFormat(&c_dfDIKeyboard))) {
    keyboard->Release();
    FatalShutdown("IReradoInputDevice::SetDataFormat FAILED");
    return;
  }
  HWND window = CooperationWindow();
  if (Failed(keyboard->SetCooperativeLevel(window, Cooperation(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))) {
    keyboard->Release();
    FatalShutdown("IReradoInputDevice::SetCooperativeLevel for keyboard failed.\n");
    return;
  }
  DIPROPDWORD buffer;
  buffer.dwData = 32;
  if (Failed(keyboard->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph))) {
    keyboard->Release();
    FatalShutdown("IReradoInputDevice::SetProperty(DIPH_DEVICE) FAILED");
    return;
  }
  DIDEVICEINSTANCEA info;
  if (Failed(keyboard->GetDeviceInfo(&info))) {
    keyboard->Release();
    FatalShutdown("IReradoInputDevice::GetDeviceInfo FAILED");
    return;
  }
  // Until registration succeeds this function owns the device and must release it on every failure
  // path; afterwards the table owns it.
  if (!RegisterInputDevice(keyboard)) {
    keyboard->Release();
    FatalShutdown("Unable to init keyboard!");
  }
}

void CreateMouse(IReradoInput* input) {
  IReradoInputDevice* mouse = nullptr;
  if (Failed(input->CreateDevice(GUID_SysMouse, &mouse, nullptr))) {
    FatalShutdown("IReradoInput::CreateDevice FAILED");
    return;
  }
  if (Failed(mouse->SetDataFormat(&c_dfDIMouse))) {
    mouse->Release();
    FatalShutdown("IReradoInputDevice::SetDataFormat FAILED");
    return;
  }
  HWND window = CooperationWindow();
  if (Failed(mouse->SetCooperativeLevel(window, Cooperation(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))) {
    mouse->Release();
    FatalShutdown("IReradoInputDevice::SetCooperativeLevel for mouse failed.\n");
    return;
  }
  if (!RegisterInputDevice(mouse)) {
    mouse->Release();
    FatalShutdown("Unable to init mouse!");
    return;
  }
  // Hidden only once the mouse is registered, as ReleaseInputDevices shows the cursor again when
  // Input.mouse is set.
  HideCursor();
}

// A failure to create or prepare one joystick skips it and goes on to the next, while a failure on
// the X or Y axis ends the enumeration. The Z rotation and the slider are optional: their failures
// are only logged and the joystick is still registered.
BOOL SetUpJoystick(const DIDEVICEINSTANCEA* instance, void* context) {
  auto* input = static_cast<IReradoInput*>(context);
  IReradoInputDevice* joystick = nullptr;
  if (Failed(input->CreateDevice(instance->guidInstance, &joystick, nullptr))) {
    OutputDebugStringA("IReradoInput::CreateDevice FAILED\n");
    return DIENUM_CONTINUE;
  }
  if (Failed(joystick->SetDataFormat(&c_dfDIJoystick))) {
    OutputDebugStringA("IReradoInputDevice::SetDataFormat FAILED\n");
    joystick->Release();
    return DIENUM_CONTINUE;
  }
  HWND window = CooperationWindow();
  if (Failed(joystick->SetCooperativeLevel(window, Cooperation(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))) {
    OutputDebugStringA("IReradoInputDevice::SetCooperativeLevel for joystick\n");
    joystick->Release();
    return DIENUM_CONTINUE;
  }
  const int range = Input.axisRange;
  HRESULT x, y, r;
  SetAxisRange(joystick, DIJOFS_X, range, &x);
  SetAxisRange(joystick, DIJOFS_Y, range, &y);
  if (Failed(x) || Failed(y)) {
    OutputDebugStringA("IReradoInputDevice::SetProperty(DIPH_RANGE) FAILED\n");
    joystick->Release();
    return DIENUM_STOP;
  }
  SetAxisRange(joystick, DIJOFS_RZ, range, &r);
  if (Failed(r))
    OutputDebugStringA("IReradoInputDevice::SetProperty(DIPROP_RANGE for Z-rotation failed.  No Z rot axis used.\n");
  SetAxisRange(joystick, DIJOFS_SLIDER0, range, &r);
  if (Failed(r)) OutputDebugStringA("IReradoInputDevice::SetProperty(DIPROP_RANGE for slider failed.  No slider used.\n");
  SetDeadZone(joystick, DIJOFS_X, 10, &x);
  SetDeadZone(joystick, DIJOFS_Y, 10, &y);
  if (Failed(x) || Failed(y)) {
    OutputDebugStringA("IReradoInputDevice::SetProperty(DIPH_DEADZONE) FAILED\n");
    joystick->Release();
    return DIENUM_STOP;
  }
  SetDeadZone(joystick, DIJOFS_RZ, 10, &r);
  if (Failed(r))
    OutputDebugStringA("IReradoInputDevice::SetProperty(DIPROP_DEADZONE for Z-rotation failed.  No Z rot axis used.\n");
  SetDeadZone(joystick, DIJOFS_SLIDER0, 10, &r);
  if (Failed(r)) OutputDebugStringA("IReradoInputDevice::SetProperty(DIPROP_DEADZONE for slider failed.\n");
  if (!RegisterInputDevice(joystick)) joystick->Release();
  return DIENUM_CONTINUE;
}

// On success the table takes over the caller's reference and also holds the one QueryInterface
// added; on false the caller still owns the device. The full-table test comes first, so no second
// interface is obtained that would then need releasing.
bool RegisterInputDevice(IReradoInputDevice* device) {
  if (Input.count >= kMaxInputDevices) return false;
  void* second = nullptr;
  if (Failed(device->QueryInterface(IID_IReradoInputDevice2, &second))) return false;
  Input.devices[Input.count] = device;
  Input.polled[Input.count] = static_cast<IReradoInputDevice2*>(second);
  ++Input.count;
  // By the device's kind, so that without a mouse the first joystick is not taken for one.
  DIDEVICEINSTANCEA info;
  if (!Failed(device->GetDeviceInfo(&info))) {
    // The first device of a kind keeps the role. A device whose information cannot be read stays
    // registered without one.
    if (info.dwDevType == DIDEVTYPE_KEYBOARD && !Input.keyboard) Input.keyboard = device;
    if (info.dwDevType == DIDEVTYPE_MOUSE && !Input.mouse) Input.mouse = device;
  }
  return true;
}

bool SelectJoystick(int index) {
  if (index < 0 || index >= Input.count) return false;
  if (Input.joystick) Input.joystick->Unacquire();
  // These pointers borrow the table's references, so selecting a joystick adds none and dropping
  // it releases none.
  Input.joystick = Input.devices[index];
  Input.joystickPolled = Input.polled[index];
  return true;
}

void ReleaseInputDevices() {
  // Devices are unacquired before their release. The keyboard, mouse and joystick pointers are
  // aliases of table entries, so only the loop below releases them, once per interface.
  if (Input.joystick) Input.joystick->Unacquire();
  if (Input.keyboard) Input.keyboard->Unacquire();
  if (Input.mouse) {
    Input.mouse->Unacquire();
    ShowCursor();
  }
  for (int i = 0; i < Input.count; ++i) {
    Input.polled[i]->Release();
    Input.devices[i]->Release();
  }
  if (Input.input) Input.input->Release();
  const int range = Input.axisRange;
  // Resetting the whole structure clears the aliases and the count, which makes a second call
  // harmless. Only the axis range is carried over.
  Input = InputDevices();
  Input.axisRange = range;
}

bool ReadDeviceState(IReradoInputDevice* device, DWORD size, void* data) {
  if (!device) return false;
  HRESULT r = device->GetDeviceState(size, data);
  // A newly made device arrives here on its first read, as does one that lost its acquisition.
  // There is a single retry, so a device that cannot be acquired fails at once instead of holding
  // up the frame.
  if (r == DIERR_INPUTLOST || r == DIERR_NOTACQUIRED) {
    if (Failed(device->Acquire())) return false;
    r = device->GetDeviceState(size, data);
  }
  return !Failed(r);
}

// Several keys may share a flag, and masking applies to each key, not to the flag. With typing
// set, a held Z adds nothing, yet keypad + still gives 0x40.
int32_t PollKeyboard(int typing) {
  uint8_t keys[256];
  if (!ReadDeviceState(Input.keyboard, sizeof keys, keys)) return 0;
  int32_t flags = 0;
  for (int i = 0; i < kScanCodeFlagCount; ++i) {
    const ScanCodeFlag& k = kScanCodeFlags[i];
    // The high bit of a key's byte means it is down.
    if ((keys[k.scanCode] & 0x80) && !(typing && k.typingMasks)) flags |= k.flag;
  }
  for (int i = 0; i < kWindowKeyFlagCount; ++i) {
    const WindowKeyFlag& k = kWindowKeyFlags[i];
    // GetKeyState returns a negative value while the key is down. These keys are looked up by
    // virtual key, so they follow the keyboard layout rather than a fixed position.
    if (GetKeyState(k.virtualKey) < 0 && !(typing && k.typingMasks)) flags |= k.flag;
  }
  return flags;
}
