/*
 * Turns window key messages into int codes and holds them in a fixed array until they are taken,
 * oldest first. Codes enter through QueueKeyMessage and PushKeyCode; TakeQueuedKey and WaitForKey
 * remove them.
 */
#include "game/input/key_queue.h"

#include "platform/win32/message.h"
#include "platform/win32/systime.h"

namespace {

// The newest code is at the front; codes are taken from the back.
int queue[kKeyQueueSize];
int queued = 0;
bool quitSeen = false;  // a quit message came through PumpMessages

int Modifiers() {
  return (ShiftHeld() ? kKeyShift : 0) | (ControlHeld() ? kKeyControl : 0) | (AltHeld() ? kKeyAlt : 0);
}

}  // namespace

int QueueKeyMessage(UINT message, WPARAM wParam, LPARAM) {
  int code = 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Virtual key 0x41 gives 0x4100, while the character 'a' gives 0x61, so the two sorts of
      // code cannot collide.
      code = int((wParam & 0xFF) << 8);
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      code = int(wParam & 0xFF);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return 1;
    default:
      return 0;
  }
  // Tested before the modifiers are added: a bare zero would look like an empty queue to the
  // taker.
  if (code) PushKeyCode(code | Modifiers());
  return 1;
}

void PushKeyCode(int code) {
  if (queued >= kKeyQueueSize) return;
  for (int i = queued; i > 0; --i) queue[i] = queue[i - 1];
  queue[0] = code;
  ++queued;
}

int TakeQueuedKey() {
  if (queued == 0) return 0;
  return queue[--queued];
}

void ClearKeyQueue() {
  queued = 0;
  quitSeen = false;
}

void PumpMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));
      quitSeen = true;
      return;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

int KeysPending() {
  PumpMessages();
  return queued;
}

int WaitForKey() {
  while (KeysPending() == 0) {
    HWND any[1];
    // Reached only with an empty queue, so keys typed before a quit are still handed out.
    if (quitSeen || HeadlessRunOver() || platform::LiveWindows(any, 1) == 0) return 0;
    Sleep(1);
  }
  return TakeQueuedKey();
}

int ShiftHeld() { return GetKeyState(int(VK_SHIFT)) < 0 ? 1 : 0; }
int ControlHeld() { return GetKeyState(int(VK_CONTROL)) < 0 ? 1 : 0; }
int AltHeld() { return GetKeyState(int(VK_MENU)) < 0 ? 1 : 0; }
