// The input devices: keyboard state by scan code, mouse motion and buttons, joysticks with
// ranges and dead zones, and acquisition lost with the window's focus.
#include "platform/sdl/sdl_binding.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rerado/rerado_input.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"

namespace pr = platform::rerado;

namespace {

// Gives each test a fresh window, a version 5 input object and helpers that put SDL events on the
// queue as a user would cause them. Nothing reaches a device when an event is pushed; a test sees
// its effect through a later call on the device, so the order of pushes and calls is what each
// test is about. The fixture owns the devices in made_ and releases them after the test.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both resets come before the window exists, so that messages, key states or lost acquisitions
    // from an earlier test cannot colour this one.
    platform::ResetMessageQueue();
    pr::ResetInput();
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "InputTest";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "InputTest", "t", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(ReradoInputCreateA(nullptr, RERADOINPUT_VERSION_5, &input_, nullptr), DI_OK);
  }
  void TearDown() override {
    // The devices go first, then the object that made them, then the window they were given as
    // their cooperative window.
    for (IReradoInputDevice* d : made_) d->Release();
    input_->Release();
    DestroyWindow(window_);
    UnregisterClassA("InputTest", nullptr);
    // Destroying the window can itself queue SDL events, and a failed test may leave some unread;
    // they are dropped here so that the next test starts with an empty queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::ResetMessageQueue();
    pr::ResetInput();
  }

  // Creates a device and readies it up to, but not including, Acquire, so that a test can push
  // events before the acquisition. The fixture keeps the reference: callers must not release the
  // result. It returns null only when creation fails, and since a function with a return value
  // cannot use ASSERT, callers check for null themselves.
  IReradoInputDevice* Make(const GUID& guid, const DIDATAFORMAT& format, DWORD cooperation) {
    IReradoInputDevice* d = nullptr;
    EXPECT_EQ(input_->CreateDevice(guid, &d, nullptr), DI_OK);
    if (!d) return nullptr;
    made_.push_back(d);
    EXPECT_EQ(d->SetDataFormat(&format), DI_OK);
    EXPECT_EQ(d->SetCooperativeLevel(window_, cooperation), DI_OK);
    return d;
  }
  // Window events name their window by SDL id, so the pushed ones carry the id of the SDL window
  // behind window_.
  Uint32 WindowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(platform::PresentationWindow(window_))); }
  // Only the scan code is filled in; the key symbol stays zero, so the devices must work from the
  // scan code alone. SDL_PushEvent gives 1 when the event was queued, 0 when it was filtered out
  // and a negative value on failure.
  void PushKey(SDL_Scancode code, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void PushFocus(bool gained) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Only the relative motion is set; the absolute position stays 0,0, so a device that took
  // differences of positions would report no motion.
  void PushMotion(int dx, int dy) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void PushButton(Uint8 button, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = button;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Reads the whole keyboard once. The buffer starts as 0xEE, which is neither up (0) nor down
  // (0x80), so a byte the read failed to write shows up in a comparison. Each call is a real read
  // and uses up any short tap waiting to be reported.
  static std::vector<uint8_t> Keys(IReradoInputDevice* keyboard, HRESULT* result = nullptr) {
    std::vector<uint8_t> keys(256, 0xEE);
    const HRESULT r = keyboard->GetDeviceState(256, keys.data());
    if (result) *result = r;
    return keys;
  }

  HWND window_ = nullptr;
  IReradoInput* input_ = nullptr;
  std::vector<IReradoInputDevice*> made_;
};

constexpr DWORD kForeground = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

TEST_F(Input, KeyboardStateIsIndexedByScanCode) {
  IReradoInputDevice* kb = Make(GUID_SysKeyboard, c_dfDIKeyboard, kForeground);
  ASSERT_NE(kb, nullptr);
  HRESULT r;
  Keys(kb, &r);
  EXPECT_EQ(r, DIERR_NOTACQUIRED);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  // Acquiring twice is harmless but is told apart from the first time; it is not an error.
  EXPECT_EQ(kb->Acquire(), DI_NOEFFECT);
  // Every key the walker controls read, with the scan code it must land on.
  const struct {
    SDL_Scancode key;
    int code;
  } rows[] = {
      {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_KP_4, 75},       {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_KP_8, 72},
      {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_KP_2, 80},       {SDL_SCANCODE_KP_5, 76},
      {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_9, 73},       {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_END, 207},       {SDL_SCANCODE_KP_3, 81},
      {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_KP_PLUS, 78},    {SDL_SCANCODE_KP_MINUS, 74},
      {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_INSERT, 210},    {SDL_SCANCODE_KP_PERIOD, 83},
      {SDL_SCANCODE_DELETE, 211},   {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_SPACE, 57},    {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_KP_ENTER, 156},  {SDL_SCANCODE_LSHIFT, 42},
  };
  // One key at a time, with all 256 bytes checked, so a key that lands on two codes or on a wrong
  // one fails. The grey keys lie 128 above their keypad twins: LEFT is 203 and KP_4 is 75,
  // KP_ENTER is 156 and RETURN is 28. Each key is released before the next row, or it would still
  // be down there.
  for (const auto& row : rows) {
    PushKey(row.key, true);
    std::vector<uint8_t> keys = Keys(kb, &r);
    ASSERT_EQ(r, DI_OK);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], i == row.code ? 0x80 : 0) << SDL_GetScancodeName(row.key) << " " << i;
    PushKey(row.key, false);
    EXPECT_EQ(Keys(kb)[row.code], 0);
  }
}

TEST_F(Input, FocusLossLosesForegroundDevicesUntilTheFocusComesBack) {
  IReradoInputDevice* kb = Make(GUID_SysKeyboard, c_dfDIKeyboard, kForeground);
  IReradoInputDevice* mouse = Make(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_TRUE(kb && mouse);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  PushKey(SDL_SCANCODE_SPACE, true);
  PushFocus(false);
  HRESULT r;
  // The loss is reported once, by the first read after it; from then on the device is simply not
  // acquired.
  Keys(kb, &r);
  EXPECT_EQ(r, DIERR_INPUTLOST);
  Keys(kb, &r);
  EXPECT_EQ(r, DIERR_NOTACQUIRED);
  DIMOUSESTATE m;
  // Each device reports its own loss: the keyboard's two reads have not used up the mouse's.
  EXPECT_EQ(mouse->GetDeviceState(sizeof m, &m), DIERR_INPUTLOST);
  // A foreground device cannot be taken back while its window lacks the focus.
  EXPECT_EQ(kb->Acquire(), DIERR_OTHERAPPHASPRIO);
  PushFocus(true);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  // The key held when the focus went does not stay down.
  EXPECT_EQ(Keys(kb, &r)[57], 0);
  EXPECT_EQ(r, DI_OK);

  // Tests can take the acquisition away without a window event.
  pr::LoseInput();
  Keys(kb, &r);
  EXPECT_EQ(r, DIERR_INPUTLOST);
  // The window never lost the focus this time, so the device can be acquired again at once.
  EXPECT_EQ(kb->Acquire(), DI_OK);
  EXPECT_TRUE(kb->acquired());
}

TEST_F(Input, MouseReportsMotionSinceTheLastReadAndItsButtons) {
  IReradoInputDevice* mouse = Make(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_NE(mouse, nullptr);
  PushMotion(50, 50);  // before the acquisition: not counted
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  PushMotion(3, -4);
  PushMotion(10, 1);
  SDL_Event wheel = {};
  wheel.type = SDL_MOUSEWHEEL;
  // One notch towards the user; a notch counts 120 on the Z axis, hence the -120 below.
  wheel.wheel.y = -1;
  ASSERT_EQ(SDL_PushEvent(&wheel), 1);
  PushButton(SDL_BUTTON_RIGHT, true);
  DIMOUSESTATE m;
  // A buffer of the wrong size is refused before any motion is used up: the next read still gets
  // the full sum.
  EXPECT_EQ(mouse->GetDeviceState(sizeof m - 1, &m), DIERR_INVALIDPARAM);
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
  // Motions between two reads add up: 3 + 10 = 13 across, -4 + 1 = -3 down.
  EXPECT_EQ(m.lX, 13);
  EXPECT_EQ(m.lY, -3);
  EXPECT_EQ(m.lZ, -120);
  EXPECT_EQ(m.rgbButtons[0], 0);
  EXPECT_EQ(m.rgbButtons[1], 0x80);
  // Reading clears the motion but not the buttons, which are states rather than changes.
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
  EXPECT_EQ(m.lX, 0);
  EXPECT_EQ(m.lY, 0);
  EXPECT_EQ(m.rgbButtons[1], 0x80);  // still held
  PushButton(SDL_BUTTON_RIGHT, false);
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
  EXPECT_EQ(m.rgbButtons[1], 0);
}

// A tap shorter than a frame: the press and the release both come between two reads. The next
// read still sees the key (or button) down once; the read after it sees it up.
TEST_F(Input, APressReleasedBeforeTheReadIsSeenOnce) {
  IReradoInputDevice* kb = Make(GUID_SysKeyboard, c_dfDIKeyboard, kForeground);
  IReradoInputDevice* mouse = Make(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_TRUE(kb && mouse);
  PushKey(SDL_SCANCODE_UP, true);  // before the acquisition: not counted
  PushKey(SDL_SCANCODE_UP, false);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  EXPECT_EQ(Keys(kb)[200], 0);
  PushKey(SDL_SCANCODE_LEFT, true);
  PushKey(SDL_SCANCODE_LEFT, false);
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  // The one read that may show the tap is kept, since both checks below need it and a second read
  // would already see the key up.
  std::vector<uint8_t> keys = Keys(kb);
  EXPECT_EQ(keys[203], 0x80);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x80), 1);
  EXPECT_EQ(Keys(kb)[203], 0);
  DIMOUSESTATE m;
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
  EXPECT_EQ(m.rgbButtons[0], 0x80);
  EXPECT_EQ(m.rgbButtons[1], 0);
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
  EXPECT_EQ(m.rgbButtons[0], 0);
}

TEST_F(Input, DeviceSetUpRejectsWhatDoesNotFit) {
  IReradoInputDevice* d = nullptr;
  EXPECT_EQ(input_->CreateDevice(GUID(), &d, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(d, nullptr);
  ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &d, nullptr), DI_OK);
  // Handed to the fixture at once, so the device is released even if a later assertion ends the
  // test.
  made_.push_back(d);
  // The refused format must not be kept, which the failing Acquire on the next line shows.
  EXPECT_EQ(d->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
  EXPECT_EQ(d->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
  EXPECT_EQ(d->SetCooperativeLevel(window_, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
  // Foreground use needs a window whose focus can be followed; background, non-exclusive use does
  // not, so the same null window is accepted next.
  EXPECT_EQ(d->SetCooperativeLevel(nullptr, kForeground), DIERR_INVALIDPARAM);
  EXPECT_EQ(d->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
  DIPROPDWORD buffer;
  buffer.dwData = 32;
  EXPECT_EQ(d->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph), DI_OK);
  DIPROPRANGE range;
  range.diph.dwHow = DIPH_BYOFFSET;
  range.diph.dwObj = DIJOFS_X;
  range.lMin = -10;
  range.lMax = 10;
  // A keyboard has no X axis to scale.
  EXPECT_EQ(d->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
  DIDEVICEINSTANCEA info;
  ASSERT_EQ(d->GetDeviceInfo(&info), DI_OK);
  EXPECT_EQ(info.dwDevType, DIDEVTYPE_KEYBOARD);
  void* second = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IReradoInputDevice2, &second), DI_OK);
  auto* d2 = static_cast<IReradoInputDevice2*>(second);
  EXPECT_EQ(d2->Poll(), DIERR_NOTACQUIRED);
  // QueryInterface added a reference of its own; this gives it back, while the one in made_ keeps
  // the device alive for the next line.
  d2->Release();
  EXPECT_EQ(d->QueryInterface(GUID_SysMouse, &second), DIERR_NOINTERFACE);

  IReradoInput* other = nullptr;
  EXPECT_EQ(ReradoInputCreateA(nullptr, 0x0700, &other, nullptr), DIERR_BADVERSION);
  pr::FailNextInputCreate(RERADOINPUT_VERSION_3);
  // The forced failure serves one creation only: the same version succeeds straight after.
  EXPECT_EQ(ReradoInputCreateA(nullptr, RERADOINPUT_VERSION_3, &other, nullptr), DIERR_BADVERSION);
  ASSERT_EQ(ReradoInputCreateA(nullptr, RERADOINPUT_VERSION_3, &other, nullptr), DI_OK);
  other->Release();
}

// Enumeration callback: context is the caller's vector, which gets a copy of each instance.
// Continuing every time lets the list show duplicates or extra devices.
BOOL Collect(const DIDEVICEINSTANCEA* instance, void* context) {
  static_cast<std::vector<DIDEVICEINSTANCEA>*>(context)->push_back(*instance);
  return DIENUM_CONTINUE;
}

TEST_F(Input, JoysticksAreListedScaledToTheirRangesWithDeadZones) {
  std::vector<DIDEVICEINSTANCEA> found;
  ASSERT_EQ(input_->EnumDevices(DIDEVTYPE_JOYSTICK, Collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
  EXPECT_TRUE(found.empty()) << "headless runs have no joystick";

  // A virtual stick with three axes, four buttons and one hat; the result is its device index,
  // negative on failure.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_EQ(input_->EnumDevices(DIDEVTYPE_JOYSTICK, Collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
  ASSERT_EQ(found.size(), 1u);
  // A version 3.00 object knows no joysticks.
  IReradoInput* old = nullptr;
  ASSERT_EQ(ReradoInputCreateA(nullptr, RERADOINPUT_VERSION_3, &old, nullptr), DI_OK);
  std::vector<DIDEVICEINSTANCEA> none;
  old->EnumDevices(DIDEVTYPE_JOYSTICK, Collect, &none, DIEDFL_ATTACHEDONLY);
  EXPECT_TRUE(none.empty());
  old->Release();

  IReradoInputDevice* joy = Make(found[0].guidInstance, c_dfDIJoystick, kForeground);
  ASSERT_NE(joy, nullptr);
  DIPROPRANGE range;
  range.diph.dwHow = DIPH_BYOFFSET;
  range.lMin = -256;
  range.lMax = 256;
  // The three axes of the stick appear as X, Y and the twist RZ, in that order.
  for (DWORD axis : {DIJOFS_X, DIJOFS_Y, DIJOFS_RZ}) {
    range.diph.dwObj = axis;
    EXPECT_EQ(joy->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
  }
  range.diph.dwObj = DIJOFS_SLIDER0;  // three axes: no slider
  EXPECT_EQ(joy->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
  DIPROPDWORD dead;
  dead.diph.dwHow = DIPH_BYOFFSET;
  dead.diph.dwObj = DIJOFS_X;
  // Dead zones are in ten-thousandths, so 1000 is 10%, about 3277 of the raw 32768. The 3000 set
  // on axis 0 below therefore counts as centred.
  dead.dwData = 1000;  // a tenth of the half range
  EXPECT_EQ(joy->SetProperty(DIPROP_DEADZONE, &dead.diph), DI_OK);

  // The lookup by instance id finds only sticks that are already open, so the stick is opened here
  // if nothing has done so yet.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  if (!stick) stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, 0, 3000);     // inside the dead zone
  SDL_JoystickSetVirtualAxis(stick, 1, -32768);   // full up
  SDL_JoystickSetVirtualAxis(stick, 2, 16384);    // twist, half right
  SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);

  ASSERT_EQ(joy->Acquire(), DI_OK);
  void* second = nullptr;
  ASSERT_EQ(joy->QueryInterface(IID_IReradoInputDevice2, &second), DI_OK);
  auto* polled = static_cast<IReradoInputDevice2*>(second);
  // Values set on a virtual stick take effect at SDL's next joystick update, so the stick is
  // polled before its state is read.
  EXPECT_EQ(polled->Poll(), DI_OK);
  DIJOYSTATE s;
  ASSERT_EQ(joy->GetDeviceState(sizeof s, &s), DI_OK);
  EXPECT_EQ(s.lX, 0);
  EXPECT_EQ(s.lY, -256);
  // 16384 of 32767 is half of the range's 256; one either way is left for rounding. This axis was
  // given no dead zone.
  EXPECT_NEAR(s.lRz, 128, 1);
  EXPECT_EQ(s.rgbButtons[2], 0x80);
  EXPECT_EQ(s.rgbButtons[0], 0);
  // Hats read in hundredths of a degree clockwise from up, so right is 9000; a hat the stick lacks
  // reads as centred, all bits set.
  EXPECT_EQ(s.rgdwPOV[0], 9000u);
  EXPECT_EQ(s.rgdwPOV[1], 0xFFFFFFFFu);
  // Just beyond the dead zone the value starts from the centre.
  SDL_JoystickSetVirtualAxis(stick, 0, 32767);
  polled->Poll();
  ASSERT_EQ(joy->GetDeviceState(sizeof s, &s), DI_OK);
  // The dead zone takes nothing off the far end: full deflection still reaches the range's
  // maximum.
  EXPECT_EQ(s.lX, 256);
  polled->Release();

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  // Unplugging is first reported as lost input, like a focus loss; only the attempt to acquire
  // again tells that the stick is gone.
  EXPECT_EQ(joy->GetDeviceState(sizeof s, &s), DIERR_INPUTLOST);
  EXPECT_EQ(joy->Acquire(), DIERR_UNPLUGGED);
}

}  // namespace
