/*
 * Lays clickable areas over a hub picture and turns clicks into screen changes or mission
 * launches. One table drives both: the constructor makes an area from each row, and HandleMemo
 * finds the row by the sender's name and runs its action. Briefing and launch clicks go through
 * LoadMission first, so the player is set to the chosen mission before the next step. Launch then
 * writes the start file and hands over to the game.
 */
#include "pexal/screens/mission_control.h"

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "pexal/area_button.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"

namespace {

enum class Action { Quit, Launch1, Launch2, Briefing1, Briefing2, Options, Shop, Disk };

// The buttons over the picture, in the order the clicks are matched.
struct HubButton {
  // Ties a click to its row: the area button gets this name, and HandleMemo compares the sender's
  // name with it.
  const char* name;
  int x, y, w, h;
  const char* help;
  Action action;
};
// The constructor reaches the shop by its index 6, so moving that row or adding one before it
// means changing the index too.
constexpr HubButton kButtons[] = {
    {"quit", 0, 92, 90, 241, "Exit", Action::Quit},
    {"launch1", 383, 56, 129, 80, "Launch Mission 1", Action::Launch1},
    {"launch2", 383, 135, 129, 79, "Launch Mission 2", Action::Launch2},
    {"briefing1", 363, 232, 147, 56, "Goto Briefing for Mission 1", Action::Briefing1},
    {"briefing2", 363, 288, 147, 56, "Goto Briefing for Mission 2", Action::Briefing2},
    {"options", 669, 88, 79, 51, "Options", Action::Options},
    {"shop", 293, 222, 56, 46, "Buy/Sell", Action::Shop},
    {"disk", 278, 273, 59, 51, "Load/Save", Action::Disk},
};
constexpr int32_t kMission1 = 50;
constexpr int32_t kMission2 = 51;

QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

}  // namespace

MissionControl::MissionControl(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);
  // A row added without raising BUTTON_COUNT stops the build here.
  static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == BUTTON_COUNT);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    const HubButton& b = kButtons[i];
    m_buttons[i] = AddAreaButton(this, b.name, b.x, b.y, b.w, b.h, b.help);
  }
  if (m_buttons[6]) {
    // The picture draws every button's look; the shop's greyed look shows while it is disabled.
    m_buttons[6]->SetDisabledBitmap("shopoff.bmp");
    // Asked while the screen is built; the button keeps this answer until Enable is called again.
    m_buttons[6]->Enable(ThePlayer().CanShop());
  }
}

void MissionControl::LoadMission(int32_t n) {
  Player& player = ThePlayer();
  // What the player bought, sold, armed or salvaged for this mission stays theirs.
  if (player.HoldsMission(n)) return;
  // Mission 50 reads "terall50.inv".
  const std::string file = "terall" + std::to_string(n) + ".inv";
  // A won mission of 0 or higher takes the player onward through MoveOnToMission; a negative
  // number falls through to a fresh start.
  if (player.GetWonMission() >= 0) {
    player.MoveOnToMission(n, file.c_str());
    return;
  }
  // The reset must precede the script, which fills the player anew.
  player.Reset();
  player.Salvage().Clear();
  player.SetMission(n);
  player.LoadScript(file.c_str());
}

void MissionControl::Launch(int32_t mission) {
  LoadMission(mission);
  Player& player = ThePlayer();
  QuarnApp* app = QUARN_APP::QuarnApp();
  player.SetGamePath(app->GetGamePath());
  // Failure returns before the launch state is kept or the resume screen set, but the mission
  // stays loaded.
  if (!player.WriteMissionConfig()) {
    DebugPrintf("No mission start file for mission %d: nothing launched\n", mission);
    return;
  }
  // The kept state and the resume screen are both in place before the game starts.
  player.KeepLaunchState();
  app->SetResumeScreen(QuarnRoot::kDebriefing);
  app->LaunchGame(player.GetScriptFile());
}

intptr_t MissionControl::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender) return 1;
  for (const HubButton& b : kButtons) {
    if (StrICmp(sender->GetName(), b.name) != 0) continue;
    switch (b.action) {
      case Action::Quit: Root()->GoToScreen(QuarnRoot::kMainScreen); break;
      case Action::Launch1: Launch(kMission1); break;
      case Action::Launch2: Launch(kMission2); break;
      case Action::Briefing1:
        // Loading comes before the screen change, so the briefing opens with the mission already
        // set.
        LoadMission(kMission1);
        Root()->GoToScreen(QuarnRoot::kBriefing);
        break;
      case Action::Briefing2:
        LoadMission(kMission2);
        Root()->GoToScreen(QuarnRoot::kBriefing);
        break;
      case Action::Options: Root()->GoToScreen(QuarnRoot::kOptions); break;
      case Action::Shop: Root()->GoToScreen(QuarnRoot::kModuleShop); break;
      case Action::Disk: Root()->GoToScreen(QuarnRoot::kLoadSave); break;
    }
    // The first matching row ends the search.
    break;
  }
  return 1;
}
