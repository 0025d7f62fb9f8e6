/*
 * Lets the player edit one settings record through panels that take turns below a tab bar. The
 * constructor builds the fixed gadgets, reads the record and shows the video panel; after that
 * HandleMemo turns a tab selection into a change of panel and a click on "back" into a save and a
 * change of screen. The record belongs to the screen and not to a panel, so it outlasts the panel
 * that edits it.
 */
#include "pexal/screens/options_screen.h"

#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/static_text_gadget.h"
#include "DazeVezuv/tab_bar.h"
#include "pexal/gadget_message_box.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/input_options.h"
#include "pexal/screens/sound_options.h"
#include "pexal/screens/video_options.h"

namespace {

constexpr GadColor kGreen{0, 255, 0}, kDarkGreen{12, 25, 5}, kSelectedTab{0, 127, 0};

// Takes a panel off the screen.
template <class Panel>
void Drop(Panel*& panel) {
  // Clearing the caller's pointer makes a second Drop harmless and tells the Show methods to build
  // a new panel next time.
  if (!panel) return;
  panel->Destroy();
  panel = nullptr;
}

}  // namespace

OptionsScreen::OptionsScreen(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);

  m_label = new StaticTextGadget("label", "Options");
  m_label->SetLocalRect(GadRect(20, 22, 20 + 756, 22 + 23));
  m_label->SetFont("helv22b.fnt");
  m_label->SetColor(kGreen);
  m_label->Show(true);
  AddLastChild(m_label);

  m_tabBar = new TabBar("tabbar");
  m_tabBar->SetLocalRect(GadRect(20, 45, 20 + 756, 45 + 20));
  m_tabBar->SetTabColors(kGreen, kSelectedTab);
  m_tabBar->SetBackColor(kDarkGreen);
  const char* const tabs[] = {"Video", "Joystick"};
  m_tabBar->SetTabs(2, tabs);
  m_tabBar->FitHeight();
  m_tabBar->SelectTab(0);
  m_tabBar->Show(true);
  AddLastChild(m_tabBar);

  m_back = new ButtonGadget("back", nullptr, "optexit_up.jpg", "optexit_dn.jpg");
  m_back->MoveTo(690, 544);
  m_back->SizeToContent();
  m_back->Show(true);
  AddLastChild(m_back);

  // The record must be filled before the panel is shown, as SetSettings sets the panel's boxes
  // from it.
  ReadGameCfg();
  ShowVideoPanel();
}

void OptionsScreen::ReadGameCfg() { ::ReadGameCfg(m_config); }

bool OptionsScreen::WriteGameCfg() { return ::WriteGameCfg(m_config); }

template <class Panel>
void OptionsScreen::Present(Panel* panel) {
  AddLastChild(panel);
  const int tabHeight = m_tabBar->Height();
  panel->SetLocalRect(GadRect(20, 22 + tabHeight, 20 + m_tabBar->Width(), 22 + 504));
  panel->SetBorderColor(kGreen);
  panel->SetBackColor(kDarkGreen);
  panel->SetBorder(true);
  panel->Show(true);
  if (GameApp* app = GameApp::App()) app->AddDirtyRect(panel->GetRect());
  // VideoOptions keeps this pointer and edits the record in place, so WriteGameCfg needs no copy
  // back.
  panel->SetSettings(&m_config);
}

// The other two panels go first, so at most one panel exists at a time. When the allocation fails,
// the area below the tabs stays empty.
void OptionsScreen::ShowJoystickPanel() {
  Drop(m_video);
  Drop(m_sound);
  if (!m_joystick) m_joystick = new (std::nothrow) InputOptions("inputoptions");
  if (m_joystick) Present(m_joystick);
}

void OptionsScreen::ShowVideoPanel() {
  Drop(m_joystick);
  Drop(m_sound);
  if (!m_video) m_video = new (std::nothrow) VideoOptions("videooptions");
  if (m_video) Present(m_video);
}

void OptionsScreen::ShowSoundPanel() {
  Drop(m_joystick);
  Drop(m_video);
  if (!m_sound) m_sound = new (std::nothrow) SoundOptions("soundoptions");
  if (m_sound) Present(m_sound);
}

// The comparison ignores case, so the tab "Video" matches "video". An unknown name gives false,
// which HandleMemo returns as 0.
bool OptionsScreen::OnTabSelect(GadgetMemo* memo) {
  const char* tab = static_cast<TabSelectMemo*>(memo)->GetTabName();
  if (StrICmp(tab, "joystick") == 0) {
    ShowJoystickPanel();
  } else if (StrICmp(tab, "sound") == 0) {
    ShowSoundPanel();
  } else if (StrICmp(tab, "video") == 0) {
    ShowVideoPanel();
  } else {
    return false;
  }
  return true;
}

intptr_t OptionsScreen::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(TabSelectMemo::ClassName())) return OnTabSelect(memo);
  if (memo->IsA(ClickMemo::ClassName()) && memo->GetGadget() && StrICmp(memo->GetGadget()->GetName(), "back") == 0) {
    // The save result and the return state are taken before GoToScreen; no member is read after
    // it, so nothing here depends on this screen outliving the change.
    const bool saved = WriteGameCfg();
    const int state = m_returnState;
    static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot())->GoToScreen(state);
    // The old game.cfg is still in place; the player hears of it over the screen returned to.
    if (!saved) ShowMessageBox(kSaveFailedText, 0);
    return 1;
  }
  return 0;
}
