/*
 * Puts the menu's click areas over the picture and turns clicks on them into actions. The table
 * kButtons drives both halves: the constructor makes one area button for each row, and HandleMemo
 * finds the row again by the sender's name. Names must therefore be unique in the table, as the
 * first match ends the search. Tick makes the single check for the settings file.
 */
#include "pexal/main_screen.h"

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "pexal/area_button.h"
#include "pexal/campaign/player.h"
#include "pexal/gadget_message_box.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/text_helpers.h"

namespace {

enum class Action { Campaign, Online, Skirmish, Load, Options, Quit };

// The buttons over the picture, in the order clicks are matched.
struct MenuButton {
  const char* name;
  int x, y, w, h;
  const char* help;
  Action action;
};
constexpr MenuButton kButtons[] = {
    {"singleplay", 256, 172, 322, 413, "Campaign", Action::Campaign},
    {"multiplay", 0, 64, 186, 239, "Online", Action::Online},
    {"skirmish", 627, 218, 112, 117, "Skirmish", Action::Skirmish},
    {"load", 617, 0, 182, 159, "Load Game", Action::Load},
    {"options", 579, 451, 100, 97, "Options", Action::Options},
    {"quit", 30, 421, 185, 101, "Exit", Action::Quit},
};
// The constructor indexes the table up to BUTTON_COUNT, which also sizes m_buttons, so a new row
// needs the count raised with it.
static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == MainScreen::BUTTON_COUNT);

constexpr char kFirstRunText[] =
    "Welcome, commander. Before you play, set up your video card in the options: choose the "
    "display and mode that suit your machine.";

QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

}  // namespace

const char* MainScreen::FirstRunText() { return kFirstRunText; }

MainScreen::MainScreen(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    const MenuButton& b = kButtons[i];
    m_buttons[i] = AddAreaButton(this, b.name, b.x, b.y, b.w, b.h, b.help);
  }
}

void MainScreen::Tick(uint32_t) {
  if (m_firstRunChecked) return;
  // Set before the check, so later ticks neither look for the file again nor open a second box.
  m_firstRunChecked = 1;
  if (!ArchiveFileExists(".\\game.cfg")) ShowMessageBox(kFirstRunText, QuarnRoot::kOptions);
}

intptr_t MainScreen::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender) return 1;
  for (const MenuButton& b : kButtons) {
    if (StrICmp(sender->GetName(), b.name) != 0) continue;
    switch (b.action) {
      case Action::Campaign: {
        Player& player = ThePlayer();
        // Reset runs first, so whatever it clears, the clan and mission set after it stand when
        // mission control opens.
        player.Reset();
        player.SetClan(m_clan);
        player.SetMission(1);
        Root()->GoToScreen(QuarnRoot::kMissionControl);
        break;
      }
      case Action::Online: QUARN_APP::QuarnApp()->WriteMpGo(); break;
      case Action::Skirmish: Root()->GoToScreen(QuarnRoot::kSkirmish); break;
      case Action::Load: Root()->GoToScreen(QuarnRoot::kLoadSave); break;
      case Action::Options: Root()->GoToScreen(QuarnRoot::kOptions); break;
      case Action::Quit: GameApp::AppChecked()->Quit(); break;
    }
    break;
  }
  // A click returns 1 even when its sender matches no row; other memos return 0.
  return 1;
}
