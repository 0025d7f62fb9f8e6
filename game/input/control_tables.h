// The tables that turn device states into control flags: the keyboard's scan codes and window
// keys, and the joystick and mouse mapping.
#pragma once
#include <cstdint>

// A key of the keyboard state (a scan code) and the control flag it sets.
struct ScanCodeFlag {
  uint8_t scanCode;
  int32_t flag;
  bool typingMasks;  // not read while a line is typed
};
extern const ScanCodeFlag kScanCodeFlags[];
extern const int kScanCodeFlagCount;

// A key read from the window key state and its flag.
struct WindowKeyFlag {
  int virtualKey;
  int32_t flag;
  bool typingMasks;
};
extern const WindowKeyFlag kWindowKeyFlags[];
extern const int kWindowKeyFlagCount;

// The keyboard turn and pitch: the flags that count up the repeat counters. The "pitch" is the
// walker record's y axis, which walks it forward and back.
struct KeyboardTurnKeys {
  int32_t left, right;        // turn speed -step x count, +step x count
  int32_t pitchUp, pitchDown; // pitch -step x count, +step x count
  int turnLimit, turnStep;
  int pitchLimit, pitchStep, pitchFallBack;
};
extern const KeyboardTurnKeys kKeyboardTurn;

// A control flag and the button bit of the walker's input record it sets. Each flag does one
// thing: the turn and walk flags reach the record only through the counters above.
struct WalkerControl {
  int32_t flag;
  int32_t recordBit;
};
// The walker record's button bits.
constexpr int32_t kRecordFire = 0x1, kRecordJump = 0x2, kRecordCentre = 0x4, kRecordCrouch = 0x8,
                  kRecordLookUp = 0x100, kRecordLookDown = 0x200, kRecordTwistLeft = 0x400,
                  kRecordTwistRight = 0x800;
extern const WalkerControl kWalkerControls[];
extern const int kWalkerControlCount;
// The record's button bits for a set of control flags.
int32_t WalkerRecordButtons(int32_t flags);

// How the joystick and the mouse reach the control flags.
struct DeviceMapping {
  // Joystick: X and Y beyond this share of the range (percent) set the arrow flags.
  int axisFlagPercent;
  int32_t axisLeft, axisRight, axisForward, axisBack;
  int32_t buttons[8];  // joystick buttons 0..7
  int32_t hat[4];      // the first hat pushed up, right, down, left
  // Mouse buttons. The mouse's motion sets no flag: it turns the walker and moves its view by
  // its counts (kMouseAngleStep).
  int32_t mouseFirstButton, mouseSecondButton, mouseBothButtons;
};
extern const DeviceMapping kDeviceMapping;

// The angle (4096 a full turn) the walker turns, or its view moves up or down, for each count of
// mouse motion: in proportion to the distance moved however fast, the same both ways.
constexpr int32_t kMouseAngleStep = 2;
