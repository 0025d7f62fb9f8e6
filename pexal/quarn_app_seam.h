// What the front end's pieces ask of the front-end application before it exists. The
// front-end application is not built yet: its sound switch, cursor mode and drag picture are kept here.
#pragma once

class QuarnApp {
 public:
  static bool IsSoundOn();
  static void SetSoundOn(bool on);

  // The picture that follows the mouse while dragging (file name), none for null.
  static void SetDragImage(const char* file);
  // 0 normal (drops the drag picture), 1 dragging; other values are ignored.
  static void SetCursorMode(int mode);
  static int GetCursorMode();
  // The drag picture's file name, null when there is none.
  static const char* GetDragImage();
};
