// The key queue: window key messages become key codes, which the frame loop takes one a frame.
#pragma once
#include "platform/win32/window.h"

// Modifier bits of a key code, read when the message arrives.
constexpr int kKeyShift = 0x10000, kKeyControl = 0x20000, kKeyAlt = 0x40000;
constexpr int kKeyQueueSize = 32;

// A key-down message gives (virtual key & 0xFF) << 8, a character message the character & 0xFF,
// each with the modifier bits; key-up messages give no code. Returns 1 for every key message
// (down, up, character, with or without the system flag), 0 for any other message.
int QueueKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Inserts a code unless 32 are waiting (then it is dropped).
void PushKeyCode(int code);
// The oldest queued code, removed from the queue; 0 when none is waiting.
int TakeQueuedKey();
// Drops every queued code and the quit seen by the pump (tests).
void ClearKeyQueue();
// Takes and dispatches every waiting window message without waiting. A quit message taken here
// is posted again and the pump stops, so the main loop still sees it.
void PumpMessages();
// PumpMessages, then the number of queued codes.
int KeysPending();
// Pumps until a code is queued and returns the oldest; 0 when a quit message came, the
// program's windows are gone or a headless run is over before a key came.
int WaitForKey();
// The window key state of Shift, Control and Alt now: 0 or 1.
int ShiftHeld();
int ControlHeld();
int AltHeld();
