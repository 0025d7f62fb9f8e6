// The front end: the one application object and the program entry. Until the front end's own
// screens exist, the application is the plain framework application with its root gadget.
#include "DazeVezuv/game_app.h"
#include "GFX/win_main.h"
#include "qpkapilib/qpkapi.h"

namespace {
GameApp theFrontEnd("pexal");
}

// The framework reads its fonts through the archive library (the frame-rate overlay's among
// them), so the font archive and the loose files of the game directory are logged first.
int ProgramMain(int argc, char** argv) {
  QPKAPI::Init(10, 1);
  QPKAPI::LogLib("fonts.qpk");
  QPKAPI::LogCurrentDir();
  return GameApp::Main(argc, argv);
}

int main(int argc, char** argv) { return GFX_processEntry(argc, argv); }
