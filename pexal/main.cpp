// The front end: the one application object and the program entry.
#include "GFX/win_main.h"
#include "pexal/quarn_app.h"

namespace {
QuarnApp theFrontEnd;
}

// The front end runs full screen unless /WINDOW is given.
int ProgramMain(int argc, char** argv) {
  theFrontEnd.SetStartWindowed(false);
  return GameApp::Main(argc, argv);
}

int main(int argc, char** argv) { return GFX_processEntry(argc, argv); }
