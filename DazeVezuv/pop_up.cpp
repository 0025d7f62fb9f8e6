/*
 * Joins the root and the modal stack on showing; on hiding it leaves the stack and tells the owner
 * before the base class is asked to hide.
 */
#include "DazeVezuv/pop_up.h"

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"

PopUp::PopUp(const char* name, Gadget* owner) : Frame(name), m_owner(owner) {}

const char* PopUp::ClassName() { return "PopUp"; }

bool PopUp::IsA(const char* className) const { return className == ClassName() || Frame::IsA(className); }

void PopUp::Show(bool on) {
  if (on) {
    Gadget* root = GetRootGadget();
    GameApp* app = GameApp::App();
    if (root && app) {
      root->AddFirstChild(this);  // in front of every other child
      app->PushModal(this);
    }
  } else if (GetFlag(F_SHOWN)) {
    // Hiding a pop-up that is not shown skips this branch, so the owner gets no second memo.
    if (GameApp* app = GameApp::App()) app->DropModal(this);
    PopDownMemo memo(this);
    if (m_owner) m_owner->HandleMemo(&memo);
  }
  Frame::Show(on);
}

void PopUp::MouseUp(int x, int y, int button) {
  // The coordinates are relative to the panel, so 0 is inside and Width() already outside.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
    Show(false);
    return;
  }
  Frame::MouseUp(x, y, button);
}

intptr_t PopUp::HandleMemo(GadgetMemo* memo) { return m_owner ? m_owner->HandleMemo(memo) : 0; }

void PopUp::Destroy() {
  if (GameApp* app = GameApp::App()) app->DropModal(this);
  Frame::Destroy();
}
