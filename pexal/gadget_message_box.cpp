/*
 * Builds, shows and closes a modal message box. ShowMessageBox makes the box, gives it its text
 * and, for a nonzero state, a return screen, then hands it to the root as its first child. The
 * constructor puts the box on the application's modal stack and Dismiss takes it off again, so the
 * two calls must stay paired. A click memo from the child named "ok" leads HandleMemo to
 * Dismiss(true).
 */
#include "pexal/gadget_message_box.h"

#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/quarn_root.h"

GadgetMessageBox::GadgetMessageBox(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  GameApp::AppChecked()->PushModal(this);
  m_button = new (std::nothrow)
      ButtonGadget("ok", nullptr, "dismissn.jpg", "dismissp.jpg", "dismissn.jpg", "dismissn.jpg");
  if (m_button) {
    AddLastChild(m_button);
    m_button->SetPosition(288, 203);
    m_button->Show(true);
  }
  m_text = new (std::nothrow) StaticTextGadget("message", "test");
  if (m_text) {
    AddLastChild(m_text);
    m_text->SetPosition(19, 19);
    m_text->SetSize(323, 168);
    m_text->SetFont("helv22b.fnt");
    m_text->Show(true);
  }
  SetPosition(35, 140);
  Show(true);
}

void GadgetMessageBox::SetText(const char* text) {
  if (m_text) m_text->SetText(text);
}

const char* GadgetMessageBox::GetText() const { return m_text ? m_text->GetText() : nullptr; }

void GadgetMessageBox::SetReturnScreen(int state) {
  m_goOn = true;
  m_returnState = state;
}

intptr_t GadgetMessageBox::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender || StrICmp(sender->GetName(), "ok") != 0) return 0;
  Dismiss(true);
  return 0;
}

void GadgetMessageBox::Dismiss(bool goOn) {
  GameApp* app = GameApp::AppChecked();
  app->PopModal();
  // The rectangle is read before Destroy, while the box still has one, so the area it covered gets
  // redrawn.
  app->AddDirtyRect(GetRect());
  Destroy();
  if (goOn && m_goOn) static_cast<QuarnRoot*>(app->GetRoot())->GoToScreen(m_returnState);
}

void ShowMessageBox(const char* text, int returnState) {
  Gadget* root = GameApp::AppChecked()->GetRoot();
  if (!root) return;  // no screen to show it over (a mission is running)
  auto* box = new (std::nothrow) GadgetMessageBox("msgbox", "dialog.jpg", false);
  if (!box) return;
  box->SetText(text);
  // With 0 m_goOn stays false, and Dismiss then leaves the current screen alone.
  if (returnState != 0) box->SetReturnScreen(returnState);
  root->AddFirstChild(box);
}
