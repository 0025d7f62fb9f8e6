/*
 * Builds the mission list and acts on clicks in it. The constructor lays out the list and the
 * Cancel button and calls FillScriptList, which tries each mission number and passes those with a
 * library to AddEntry. HandleMemo later turns the chosen entry's name back into a number through
 * MissionNumber, so the number must be the first digits in a name. The list is null after a failed
 * allocation, which the methods using it check for.
 */
#include "pexal/launch_screen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_root.h"
#include "pexal/text_helpers.h"

namespace {
constexpr int kListFont = 7;  // the built-in "helv17"
constexpr char kFontName[] = "helv17";

QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }
}  // namespace

Launch::Launch(const char* name, int width, int height) : Gadget(name), m_font(kListFont) {
  const int lineHeight = m_font.LineHeight();
  // The layout is derived from the font. With a line height of 18 the band is 24: the list ends 30
  // above the bottom, and the button starts 27 above it and ends 3 above it.
  const int band = lineHeight * 4 / 3;
  SetPosition(0, 0);
  SetSize(width, height);
  Show(true);
  m_list = new (std::nothrow) ListBox("scriptList", width, height - band * 5 / 4);
  if (m_list) {
    m_list->SetBackColor(GadColor{128, 128, 128});
    m_list->SetForeColor(GadColor{0, 0, 0});
    m_list->SetVBarMode(true);
    m_list->Show(true);
    AddLastChild(m_list);
  }
  m_cancel = new (std::nothrow) ButtonGadget("cancel", "Cancel");
  if (m_cancel) {
    m_cancel->SetFont(kFontName);
    m_cancel->Show(true);
    m_cancel->SetPosition(0, height - band * 9 / 8);
    m_cancel->SetSize(width, band);
    AddLastChild(m_cancel);
  }
  FillScriptList();
}

void Launch::FillScriptList() {
  if (!m_list) return;
  m_list->Clear();
  const char* word = Player::ClanWord(ThePlayer().GetClan());
  // Without a clan word the prefix is empty and the names tried are bare numbers, such as "1.qpk".
  const std::string prefix = word ? word : "";
  for (int n = FIRST_MISSION; n <= LAST_MISSION; ++n) {
    const std::string entry = prefix + std::to_string(n);
    if (ArchiveFileExists((entry + ".qpk").c_str())) AddEntry(entry.c_str());
  }
}

void Launch::AddEntry(const char* name) {
  if (!m_list || !name) return;
  std::string entry = name;
  const size_t dot = entry.rfind('.');
  if (dot != std::string::npos && StrICmp(entry.c_str() + dot + 1, "qpk") == 0) entry.resize(dot);
  for (int i = 0; i < m_list->GetCount(); ++i)
    if (StrICmp(m_list->GetItem(i)->GetName(), entry.c_str()) == 0) return;
  auto* item = new (std::nothrow) ButtonGadget(entry.c_str(), entry.c_str());
  if (!item) return;
  item->SetFont(kFontName);
  // The scroll bar's width is taken off so that an entry does not reach under the bar.
  item->SetSize(m_list->Width() - m_list->GetVBarWidth(), m_font.LineHeight() * 6 / 5);
  item->Show(true);
  m_list->AddItem(item);
}

int32_t Launch::MissionNumber(const char* entry) {
  const char* digit = entry;
  while (*digit && !std::isdigit(static_cast<unsigned char>(*digit))) ++digit;
  if (!*digit) return 1;
  return static_cast<int32_t>(std::strtol(digit, nullptr, 10));
}

intptr_t Launch::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender) return 0;
  if (sender == m_cancel) {
    Root()->GoToScreen(QuarnRoot::kMissionControl);
    if (m_list) m_list->Clear();
    return 1;
  }
  if (sender == m_list) {
    // A click reaches the screen only with an entry selected; without one nothing happens.
    const Gadget* chosen = m_list->GetSelectedItem();
    if (!chosen) return 1;
    // The one name yields both parts: "ab7" gives mission 7 and the script "ab7.inv".
    const std::string entry = chosen->GetName();
    Player& player = ThePlayer();
    player.Reset();
    player.SetMission(MissionNumber(entry.c_str()));
    player.LoadScript((entry + ".inv").c_str());
    Root()->GoToScreen(QuarnRoot::kBriefing);
    return 1;
  }
  return 0;
}

void Launch::Draw(const GadRect& clip) {
  SetColorRGB(127, 127, 127);
  FillRect(clip.left, clip.top, clip.right, clip.bottom);
}
