// The front end's application for screen tests: started on the harness's DC, with its sound
// switch settable.
#pragma once
#include "pexal/quarn_app.h"

namespace pexaltest {

class QuarnTestApp : public QuarnApp {
 public:
  using GameApp::StartGraphics;
  void SetSoundOn(bool on) { m_soundOn = on; }
  int32_t* DriverOptions() { return m_driverOptions; }
  DWORD GameProcessId() const { return m_gameProcess.dwProcessId; }
  Gadget* CreateRootGadget() override {
    ++rootsMade;
    return QuarnApp::CreateRootGadget();
  }
  int rootsMade = 0;
};

}  // namespace pexaltest
