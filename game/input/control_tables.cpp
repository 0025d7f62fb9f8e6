#include "game/input/control_tables.h"

const ScanCodeFlag kScanCodeFlags[] = {
    {203, 0x1, false},      {75, 0x1, false},       // Left arrow, keypad 4
    {205, 0x2, false},      {77, 0x2, false},       // Right arrow, keypad 6
    {200, 0x4, false},      {72, 0x4, false},       // Up arrow, keypad 8
    {208, 0x8, false},      {80, 0x8, false},       // Down arrow, keypad 2
    {76, 0x10, false},                              // keypad 5
    {71, 0x80, false},                              // keypad 7
    {73, 0x100, false},     {201, 0x100, false},    // keypad 9, Page Up
    {79, 0x8000, false},    {207, 0x8000, false},   // keypad 1, End
    {81, 0x10000, false},   {209, 0x10000, false},  // keypad 3, Page Down
    {78, 0x40, false},                              // keypad +
    {74, 0x4000, false},                            // keypad -
    {82, 0x400, false},     {210, 0x400, false},    // keypad 0, Insert
    {83, 0x800, false},     {211, 0x800, false},    // keypad ., Delete
    {28, 0x2000, false},                            // Enter
    {181, 0x20000, false},  {55, 0x20000, false},   // keypad /, keypad *
    {57, 0x200, true},                              // Space
};
const int kScanCodeFlagCount = int(sizeof kScanCodeFlags / sizeof kScanCodeFlags[0]);

const WindowKeyFlag kWindowKeyFlags[] = {
    {'Z', 0x40, true},
    {'A', 0x4000, true},
};
const int kWindowKeyFlagCount = int(sizeof kWindowKeyFlags / sizeof kWindowKeyFlags[0]);

const KeyboardTurnKeys kKeyboardTurn = {
    0x1, 0x2,        // the arrows turn
    0x100, 0x10000,  // Page Up and Page Down (keypad 9 and 3) pitch
    10, 25,          // turn counters up to 10, 25 a count
    25, 10, 2,       // pitch counters up to 25, 10 a count, falling back 2 a frame
};

const WalkerControl kWalkerControls[] = {
    {0x200, kRecordFire},         // Space
    {0x40, kRecordJump},          // Z, keypad +
    {0x10, kRecordCentre},        // keypad 5
    {0x4000, kRecordCrouch},      // A, keypad -
    {0x4, kRecordLookUp},         // Up arrow, keypad 8
    {0x8, kRecordLookDown},       // Down arrow, keypad 2
    {0x400, kRecordTwistLeft},    // Insert, keypad 0
    {0x800, kRecordTwistRight},   // Delete, keypad .
};
const int kWalkerControlCount = int(sizeof kWalkerControls / sizeof kWalkerControls[0]);

int32_t WalkerRecordButtons(int32_t flags) {
  int32_t bits = 0;
  for (int i = 0; i < kWalkerControlCount; ++i)
    if (flags & kWalkerControls[i].flag) bits |= kWalkerControls[i].recordBit;
  return bits;
}

// The joystick's axes steer through their values, so their flags are those of the keys that do
// nothing more for the walker (the arrows' turn and Page Up/Down are counted from the keyboard
// only).
const DeviceMapping kDeviceMapping = {
    50,                                               // half the axis range
    0x1, 0x2, 0x100, 0x10000,                         // as the arrows and Page Up / Page Down
    {0x200, 0x20000, 0x2000, 0x10, 0x40, 0x4000, 0x80, 0x8000},  // as Space, keypad *, Enter, keypad 5, +, -, 7, 1
    {0x4, 0x800, 0x8, 0x400},                         // look up, twist right, look down, twist left
    0x200, 0x20000, 0x200 | 0x20000,                  // first button as Space, second as keypad *
};
