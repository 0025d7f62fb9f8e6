#include "pexal/quarn_app_seam.h"

namespace {
bool soundOn = false;
}

bool QuarnApp::IsSoundOn() { return soundOn; }
void QuarnApp::SetSoundOn(bool on) { soundOn = on; }
