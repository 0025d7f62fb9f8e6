// The input devices of the process: the keyboard, the mouse and the selected joystick, made
// from ReradoInput and read once a frame.
#pragma once
#include <cstdint>

#include "platform/rerado/rerado_input.h"
#include "platform/win32/window.h"

constexpr int kMaxInputDevices = 10;

struct InputDevices {
  IReradoInput* input = nullptr;  // the 5.00 object, kept while a joystick is used
  IReradoInputDevice* devices[kMaxInputDevices] = {};
  IReradoInputDevice2* polled[kMaxInputDevices] = {};  // each device's second interface
  int count = 0;
  IReradoInputDevice* keyboard = nullptr;
  IReradoInputDevice* mouse = nullptr;
  IReradoInputDevice* joystick = nullptr;
  IReradoInputDevice2* joystickPolled = nullptr;
  int axisRange = 256;
  int joystickOn = 0;
};
extern InputDevices Input;

// The window the devices cooperate with (the program's main window).
void SetInputWindow(HWND window);
// Releases the devices made before and makes the keyboard (from a 3.00 object), with wantMouse
// the mouse and with wantJoystick every attached joystick (from a 5.00 object); a failure to
// make the keyboard or the mouse is a fatal stop. Returns "Joystick Found" or "No joystick found".
const char* CreateInputDevices(int axisRange, int wantJoystick, int wantMouse);
void CreateKeyboard(IReradoInput* input);
void CreateMouse(IReradoInput* input);
// Enumeration callback (context: the 5.00 object): makes and registers one joystick; 1 goes on.
BOOL SetUpJoystick(const DIDEVICEINSTANCEA* instance, void* context);
// Keeps at most 10 devices with their second interfaces; false when full or the device has no
// second interface. A keyboard becomes the keyboard, a mouse the mouse.
bool RegisterInputDevice(IReradoInputDevice* device);
// The registered device number index becomes the joystick (the one before is unacquired).
bool SelectJoystick(int index);
// Unacquires and releases every device; the cursor shows again when a mouse was made.
void ReleaseInputDevices();

// Reads a device's state; a device that lost its acquisition or never had it is acquired and
// read once more. False when the read fails.
bool ReadDeviceState(IReradoInputDevice* device, DWORD size, void* data);
// The control flags of the keyboard (the scan-code and window-key tables); with typing set the
// keys that type (Space, Z, A) are not read. 0 when the keyboard cannot be read.
int32_t PollKeyboard(int typing);
