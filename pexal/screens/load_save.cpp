/*
 * Builds a list of saved games, a column of buttons and a status line, and turns clicks into
 * loads, saves or a return to the previous screen. FillList has the player look up its saved games
 * and makes rows from their descriptions; HandleMemo then uses the selected row as the index into
 * the player's file names. Save writes a game and refills the list, so the new entry can be picked
 * at once. SetPreviousState supplies the screen that exit returns to, which is 0 until it is
 * called.
 */
#include "pexal/screens/load_save.h"

#include <new>
#include <string>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_root.h"

namespace {
constexpr const char* kFont = "helv17.fnt";
constexpr int kItemWidth = 453;
constexpr int kItemHeight = 20;

ButtonGadget* MakeButton(Gadget* parent, const char* name, const char* caption, int x, int y) {
  // This form of new gives null when memory runs out. The null is passed on to the members, so
  // they must be tested before use.
  auto* button = new (std::nothrow) ButtonGadget(name, caption);
  if (!button) return nullptr;
  parent->AddLastChild(button);
  button->SetFont(kFont);
  button->SetPosition(x, y);
  button->SetSize(153, 31);
  button->Show(true);
  return button;
}
}  // namespace

LoadSave::LoadSave(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);
  m_load = MakeButton(this, "load", "Load", 571, 53);
  m_save = MakeButton(this, "save", "Save", 571, 106);
  m_exit = MakeButton(this, "exit", "Exit", 571, 186);
  m_list = new (std::nothrow) ListBox("filelist", 469, 490);
  if (m_list) {
    AddLastChild(m_list);
    m_list->SetPosition(21, 23);
    m_list->SetBackColor(GadColor{0, 0, 200});
    m_list->SetForeColor(GadColor{200, 200, 0});
    m_list->SetVBarMode(true);
    m_list->Show(true);
  }
  m_status = new (std::nothrow) StaticTextGadget("status", "");
  if (m_status) {
    AddLastChild(m_status);
    m_status->SetFont(kFont);
    m_status->SetColor(GadColor{200, 200, 0});
    // Given as left, top, right and bottom: x runs from 571 to 781, y from 280 to 360.
    m_status->SetLocalRect(GadRect(571, 280, 571 + 210, 280 + 80));
    m_status->Show(true);
  }
  // Comes last because it fills the list box made above.
  FillList();
}

const char* LoadSave::GetStatusText() const {
  const char* text = m_status ? m_status->GetText() : nullptr;
  return text ? text : "";
}

void LoadSave::SetPreviousState(int state) {
  m_previousState = state;
  // Hiding the button also blocks the action, since HandleMemo saves only while it is shown.
  if (m_save) m_save->Show(state != QuarnRoot::kMainScreen);
}

void LoadSave::FillList() {
  Player& player = ThePlayer();
  player.ListSavedGames();
  if (!m_list) return;
  // Without this, each refill would list the same games again below the old rows.
  m_list->Clear();
  for (const std::string& description : player.SavedGameDescriptions()) {
    auto* item = new (std::nothrow) ButtonGadget("item", description.c_str());
    if (!item) continue;
    item->SetFont(kFont);
    item->SetSize(kItemWidth, kItemHeight);
    item->Show(true);
    m_list->AddItem(item);
  }
}

void LoadSave::Save() {
  Player& player = ThePlayer();
  // A player called Ace on mission 50 gives "Ace - Mission 50".
  const std::string description = std::string(player.GetName()) + " - Mission " + std::to_string(player.GetMission());
  const std::string file = Player::FreeSaveName();
  const bool saved = player.SavePlayer(file.c_str(), description.c_str());
  if (!saved) DebugPrintf("Saving %s failed\n", file.c_str());
  // A failed save is reported here too, and the list is refilled either way.
  if (m_status) m_status->SetText(((saved ? "Saved: " : "Not saved: ") + description).c_str());
  FillList();
}

intptr_t LoadSave::HandleMemo(GadgetMemo* memo) {
  // Other memos answer 0; a click answers 1 even when no name below matches.
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender) return 1;
  if (StrICmp(sender->GetName(), "exit") == 0) {
    static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot())->GoToScreen(m_previousState);
  } else if (StrICmp(sender->GetName(), "filelist") == 0 && m_list) {
    Player& player = ThePlayer();
    const int i = m_list->GetSelectedIndex();
    // Rejects a negative index and one past the names: with 3 names, only 0 to 2 load.
    if (i >= 0 && static_cast<size_t>(i) < player.SavedGameNames().size()) {
      const size_t n = static_cast<size_t>(i);
      const bool loaded = player.LoadScript(("./" + player.SavedGameNames()[n]).c_str());
      // The player sees that the pick did something.
      if (m_status)
        m_status->SetText(((loaded ? "Loaded: " : "Could not load: ") + player.SavedGameDescriptions()[n]).c_str());
    }
  } else if (StrICmp(sender->GetName(), "save") == 0 && m_save && m_save->IsShown()) {
    Save();
  }
  return 1;
}
