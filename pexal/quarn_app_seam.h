// What the front end's pieces ask of the front-end application before it exists. The
// front-end application is not built yet: its sound switch is kept here and starts off.
#pragma once

class QuarnApp {
 public:
  static bool IsSoundOn();
  static void SetSoundOn(bool on);
};
