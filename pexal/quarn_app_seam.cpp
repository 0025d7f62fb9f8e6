/*
 * Holds the sound switch, cursor mode and drag picture in variables shared by all callers, with
 * static methods as the only way in.
 */
#include "pexal/quarn_app_seam.h"

#include <string>

namespace {
bool soundOn = false;
int cursorMode = 0;
// Tells an empty file name from none: "" is handed back as "", null as null.
bool hasDragImage = false;
std::string dragImage;
}  // namespace

bool QuarnApp::IsSoundOn() { return soundOn; }
void QuarnApp::SetSoundOn(bool on) { soundOn = on; }

void QuarnApp::SetDragImage(const char* file) {
  hasDragImage = file != nullptr;
  dragImage = file ? file : "";
}

void QuarnApp::SetCursorMode(int mode) {
  if (mode == cursorMode || (mode != 0 && mode != 1)) return;
  cursorMode = mode;
  if (mode == 0) SetDragImage(nullptr);
}

int QuarnApp::GetCursorMode() { return cursorMode; }
const char* QuarnApp::GetDragImage() { return hasDragImage ? dragImage.c_str() : nullptr; }
