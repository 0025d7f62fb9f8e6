/*
 * Writes a message to stderr, then shows it in an SDL box if a display seems present. Yes/no
 * questions take the injected answer first, then the box's, then Yes, so a run without a display
 * does not wait.
 */
#include "platform/win32/message_box.h"

#include "platform/sdl/sdl_binding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Zero means no injected answer; any other value stays in force for later yes/no questions.
int injectedAnswer = 0;

bool HaveDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // These drivers show nothing, so they win even when DISPLAY is set.
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

Uint32 SdlIcon(UINT type) {
  // The icon sits in bits 4-7: 0x34 gives 0x30, whatever the button bits are.
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

// Yes or No from a shown box; 0 when it could not be shown.
int AskYesNo(LPCSTR text, LPCSTR caption, UINT type) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
  };
  SDL_MessageBoxData box = {SdlIcon(type), nullptr, caption, text, 2, buttons, nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&box, &answer) != 0) return 0;
  // Any id but IDNO counts as Yes, including SDL's -1 for a box closed without a button.
  return answer == IDNO ? IDNO : IDYES;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (!text) text = "";
  if (!caption) caption = "Error";
  std::fprintf(stderr, "%s\n%s\n", caption, text);
  if ((type & 0x0F) != MB_YESNO) {
    std::fflush(stderr);
    if (HaveDisplay()) SDL_ShowSimpleMessageBox(SdlIcon(type), caption, text, nullptr);
    return IDOK;
  }
  int answer = injectedAnswer;
  if (!answer && HaveDisplay()) answer = AskYesNo(text, caption, type);
  if (!answer) {
    std::fprintf(stderr, "(no display to ask: answered Yes)\n");
    answer = IDYES;
  }
  std::fflush(stderr);
  return answer;
}

namespace platform {
void SetMessageBoxAnswer(int answer) { injectedAnswer = answer; }
}  // namespace platform

BOOL MessageBeep(UINT) {
  std::fputc('\a', stderr);
  return TRUE;
}
