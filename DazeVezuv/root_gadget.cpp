/*
 * Sizes the top gadget from the application, which must therefore exist before a root is
 * constructed.
 */
#include "DazeVezuv/root_gadget.h"

#include "DazeVezuv/game_app.h"

namespace {
const char kRootClass[] = "RootGadget";
}

RootGadget::RootGadget() : Gadget("root") {
  SetFlag(F_IN_TREE, true);
  GameApp* app = GameApp::AppChecked();
  SetRect(GadRect(0, 0, app->GetWidth(), app->GetHeight()));
  Show(true);
}

void RootGadget::ReleaseKeyFocus(Gadget* gadget) {
  // The application is told first, before the base class does its own release.
  GameApp::AppChecked()->ForgetGadget(gadget);
  Gadget::ReleaseKeyFocus(gadget);
}

const char* RootGadget::ClassName() { return kRootClass; }

bool RootGadget::IsA(const char* className) const { return className == kRootClass || Gadget::IsA(className); }
