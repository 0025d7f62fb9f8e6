// The front end: the one application object and the program entry. Until the front end's own
// screens exist, the application is the plain framework application with its root gadget.
#include "DazeVezuv/game_app.h"
#include "GFX/win_main.h"

namespace {
GameApp theFrontEnd("pexal");
}

int ProgramMain(int argc, char** argv) { return GameApp::Main(argc, argv); }

int main(int argc, char** argv) { return GFX_processEntry(argc, argv); }
