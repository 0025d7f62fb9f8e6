/*
 * Builds the selection screen from the kClans table and answers its mouse memos with the same
 * table. The constructor gives each button its row's name, and HandleMemo finds the row again by
 * comparing the sender's name with it. The row's clan number then either goes to the player or
 * picks the description. On a click the clan has to be set before the inventory is loaded, because
 * the load works on the player's current clan.
 */
#include "pexal/choose_clan.h"

#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_root.h"

namespace {

// The clan buttons in the order clicks are matched; the clan number is the player's.
struct ClanButton {
  // Serves as the gadget's name and as the key HandleMemo matches, so a name must be unique among
  // the rows.
  const char* name;
  const char* up;
  const char* down;
  const char* hover;
  const char* disabled;
  int x, y;
  // Goes to SetClan and indexes kDescriptions, so it must stay within 0..3 and agree with the
  // order of the texts there.
  int clan;
};
// The row order is tied to the fields array in the constructor; moving a row means moving its
// field there as well.
constexpr ClanButton kClans[] = {
    {"blue", "bluen.jpg", "bluep.jpg", "bluef.jpg", "blued.jpg", 44, 27, 0},
    {"red", "redn.jpg", "redp.jpg", "redf.jpg", "redd.jpg", 44, 125, 1},
    {"black", "blackn.jpg", "blackp.jpg", "blackf.jpg", "blackd.jpg", 44, 264, 2},
    {"green", "greenn.jpg", "greenp.jpg", "greenf.jpg", "greend.jpg", 44, 410, 3},
};
// The constructor reads CLAN_COUNT rows, so a missing row would be read past the end of the table.
static_assert(sizeof(kClans) / sizeof(kClans[0]) == ChooseClan::CLAN_COUNT);

// By clan number: the name, an empty line and one indented paragraph, short enough to fit the
// description area in its font.
constexpr const char* kDescriptions[ChooseClan::CLAN_COUNT] = {
    "Terran Alliance\n\n"
    "    The Alliance holds the old capitals and the orbital yards above them, and it fights "
    "the way it governs: by the book, in strength, and with supply lines that never run dry. "
    "Its walkers are heavy, well armoured and costly. An Alliance officer starts with a "
    "generous purse and a storehouse of proven modules, but every mission is watched by a "
    "council that counts losses as carefully as victories. Choose the Alliance if you want "
    "steady reinforcements, reliable machines and a campaign that rewards patience over daring.",
    "Knights of Iron\n\n"
    "    The Knights began as a militia of foundry workers who armoured their own machines to "
    "defend the smelting towns, and they still build every walker by hand in their mountain "
    "forges. They prize honour, close combat and the duty of a pilot to the lance beside him. "
    "Their pods carry thick plate and short, brutal weapons, and a Knight commander learns "
    "early that a charge wins more ground than a duel at range. Choose the Knights if you like "
    "to close the distance, to hold a line against the odds, and to win with iron.",
    "Disciples of Apocalypse\n\n"
    "    The Disciples believe the old world has already ended and that only the strong will "
    "inherit its ruins. They raid where others trade, salvage what they destroy and field "
    "whatever they can carry away from the wreckage: fast, light walkers hung with explosives "
    "and stolen guns. Their commanders are feared for ambushes, mines and sudden strikes deep "
    "behind the front. Money is always short. Choose the Disciples if you enjoy speed and "
    "surprise, can live off the battlefield, and do not mind being hated by everyone.",
    "Eden Liberators\n\n"
    "    The Liberators rose in the green belt when the cities began to strip the farmland for "
    "metal, and they fight to drive every army from the valleys they call Eden. Their walkers "
    "are nimble, quiet and cheap to repair, built for scouting and long campaigns far from any "
    "depot. A Liberator commander relies on cover, good intelligence and the support of the "
    "villages rather than firepower. Choose the Liberators if you prefer cunning to brute "
    "force, enjoy outmanoeuvring a stronger enemy, and want to win a war of the people.",
};

// The cast is unchecked: it relies on the application's root being a QuarnRoot.
QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

}  // namespace

// Both ends are tested, so -1 and 4 give null instead of reading outside the table.
const char* ChooseClan::Description(int clan) {
  return clan >= 0 && clan < CLAN_COUNT ? kDescriptions[clan] : nullptr;
}

ChooseClan::ChooseClan(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);
  // Listed in kClans order (blue, red, black, green), which differs from the order of the members
  // in the class.
  ButtonGadget** fields[CLAN_COUNT] = {&m_blue, &m_red, &m_black, &m_green};
  for (int i = 0; i < CLAN_COUNT; ++i) {
    const ClanButton& c = kClans[i];
    auto* button = new (std::nothrow) ButtonGadget(c.name, nullptr, c.up, c.down, c.hover, c.disabled);
    // A failed allocation leaves that member null and the screen carries on with the other
    // buttons.
    if (!button) continue;
    AddLastChild(button);
    button->SetPosition(c.x, c.y);  // sized by its pictures
    button->Show(true);
    *fields[i] = button;
  }
  m_description = new (std::nothrow) StaticTextGadget("clandesc", nullptr);
  // The pointer may stay null, which is why HandleMemo tests it before each use.
  if (m_description) {
    AddLastChild(m_description);
    m_description->SetPosition(244, 28);
    // The area spans x 244 to 726 and y 28 to 458; a longer description has to fit these bounds.
    m_description->SetSize(482, 430);
    m_description->SetFont("helv22b.fnt");
    m_description->SetColorRGB(255, 255, 255);
    m_description->Show(true);
  }
}

intptr_t ChooseClan::HandleMemo(GadgetMemo* memo) {
  const Gadget* sender = memo->GetGadget();
  if (memo->IsA(ClickMemo::ClassName())) {
    for (const ClanButton& c : kClans) {
      // The sender can be null, so it is tested before its name is read. A sender that matches no
      // row leaves the clan as it was.
      if (sender && StrICmp(sender->GetName(), c.name) == 0) {
        ThePlayer().SetClan(c.clan);
        break;
      }
    }
    // Whatever was clicked, the current clan's inventory is loaded and the hub follows.
    ThePlayer().LoadClanInventory();
    DebugPrintf("Clan inventory loaded for clan %d\n", ThePlayer().GetClan());
    // Stays behind the load, so the inventory is in place before the screen changes.
    Root()->GoToScreen(QuarnRoot::kToMissionControl);
  } else if (memo->IsA(MouseEnterMemo::ClassName())) {
    for (const ClanButton& c : kClans) {
      if (sender && StrICmp(sender->GetName(), c.name) == 0) {
        // Indexed by clan number, not by row: hovering over "black" gives clan 2 and the Disciples
        // text.
        if (m_description) m_description->SetText(kDescriptions[c.clan]);
        break;
      }
    }
  } else if (memo->IsA(MouseLeaveMemo::ClassName())) {
    // The sender is not examined here, so a leave memo from another gadget clears the text too.
    if (m_description) m_description->SetText("");
  }
  // The answer is 0 for every memo, handled or not, and the base class is not consulted.
  return 0;
}
