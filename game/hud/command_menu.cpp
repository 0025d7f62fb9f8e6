/*
 * Builds the pages of the command menu and carries out the lines chosen on them. Constant tables
 * supply most lines, and each line has an id that OnItem turns into another page, a game key, a
 * package call, a radio order, a script event or, failing those, a delivery request. Radio orders
 * take several steps: BuildRadioPage fills the recipients, OnItem keeps the choice in radioChoice,
 * and BuildRadioCommands and SendRadioOrder read both. Script items live in fixed slots, and the
 * slot number gives the line its id.
 */
#include "game/hud/command_menu.h"

#include <cstdio>
#include <span>

#include "game/kinds/kind_descriptions.h"
#include "game/messages/game_messages.h"
#include "game/object/message_codes.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vec3i.h"

namespace {

struct PageLine {
  int key;
  const char* label;
  int id;
};

// The lines with kGameKeyLine share one id, so OnItem tells them apart by the key alone and passes
// it on to the game.
constexpr PageLine kCommandLines[] = {
    {'M', "Module Request", kMainMenuPage},  {'T', "Target", kGameKeyLine},
    {'F', "Target Friendly", kGameKeyLine},  {'E', "Target Enemy", kGameKeyLine},
    {'C', "Comm", kRadioPage},               {'P', "Pickup Module", kGameKeyLine},
    {'W', "Cycle Waypoint", kGameKeyLine},   {'Q', "Quit", kGameKeyLine},
    {'\r', "Request Tower", kGameKeyLine},   {'R', "Radar Zoom", kGameKeyLine},
    {'H', "Help System", kGameKeyLine},
};

constexpr PageLine kMainMenuLines[] = {
    {'B', "Basic Modules", kBasicModulesPage}, {'E', "Energy Weapons", kEnergyPage},
    {'D', "Defenses", kDefensesPage},          {'X', "Explosives", kExplosivesPage},
    {'P', "Power Management", kPowerPage},     {'L', "Load Packages", kLoadPackagesPage},
    {'S', "Save Packages", kSavePackagesPage},
};
// Single-player with the game value god set only.
constexpr PageLine kMainMenuGodLines[] = {
    {'A', "Order Advanced Modules", kAdvancedModulesPage},
    {'T', "Test System", kTestSystemsPage},
};

// A module line: its key (0: 'A' + its index) and the module kind, which is also its id.
struct ModuleLine {
  int key;
  int kind;
};

constexpr ModuleLine kBasicModules[] = {{'H', M_ROCKETFUEL}, {'J', M_JUMPJET}, {'R', M_RECON}};
constexpr ModuleLine kEnergy[] = {
    {0, M_RAPIDFIRE}, {0, M_LONGSHOT},  {0, M_PULSE},      {0, M_PLASMA},    {0, M_MASSDRIVER},
    {0, M_PROTON},    {0, M_GAUSS},     {0, M_TRISHOT},    {0, M_REFLECT},   {0, M_SHIELDP},
    {0, M_SDISRUPT},  {0, M_SPREADSHOT}, {0, M_EXPLOSIVE}, {0, M_HWCAPACITOR}, {0, M_MEGACELL},
};
constexpr ModuleLine kDefenses[] = {
    {0, M_REPAIR},       {0, M_AUTOREPAIR}, {0, M_STEALTH}, {0, M_PHAY},   {0, M_MINES},
    {0, M_MINESWEEP},    {0, M_ARMOREDHULL}, {0, M_HSHIELD}, {0, E_BASED}, {0, E_MONOD},
    {0, E_DUALD},        {0, E_AIRD},       {0, M_CLOAK},
};
constexpr ModuleLine kExplosives[] = {
    {0, M_ROLLERS}, {0, M_GRENADES},   {0, M_ROCKEYE}, {0, M_TROCKET}, {0, M_MORTAR},
    {0, M_MINEMORTAR}, {0, M_CLUSTER}, {0, M_CMORTAR}, {0, M_FLARES},
};
constexpr ModuleLine kAdvancedModules[] = {
    {0, M_BLESSING},  {0, M_CRATE},       {0, M_BOMB},  {0, M_CONTAINER},
    {0, M_DETONATOR}, {0, M_RETRIBUTION}, {0, M_CLOAK}, {0, M_ALLMIGHTY},
};
constexpr ModuleLine kTestSystems[] = {
    {0, E_HTANK},   {0, E_TRANSPORT}, {0, E_HFREIGHT},  {0, E_AFREIGHT},
    {0, E_RAVEN},   {0, E_DROPSHIP},  {0, E_SPACESHIP}, {0, E_JAMMER},
};

struct ModulePage {
  int id;
  const char* title;
  std::span<const ModuleLine> lines;
};
// A page listed here is built by BuildModulePage from its id alone. The power page is missing
// because its lines depend on network play and it has a builder of its own.
constexpr ModulePage kModulePages[] = {
    {kBasicModulesPage, "Basic Modules", kBasicModules},
    {kEnergyPage, "Energy", kEnergy},
    {kDefensesPage, "Defenses", kDefenses},
    {kExplosivesPage, "Explosives", kExplosives},
    {kAdvancedModulesPage, "Advanced Modules", kAdvancedModules},
    {kTestSystemsPage, "Test Systems", kTestSystems},
};

// The "Power Managment" page: the tower requests (the multiplayer module lines in their
// place), then the tower modules.
struct TowerLine {
  int key;
  const char* label;     // single-player
  int towerKind;         // single-player
  int multiplayerKind;   // the module line in multiplayer; 0: the tower line there too
};
// A multiplayerKind of 0 keeps the tower line in network play as well, so "Request Tower" shows
// there while the other three lines turn into module lines.
constexpr TowerLine kTowerLines[] = {
    {'T', "Request Tower", E_TOWER, 0},
    {'L', "Request LeechTower", E_LEECHTOWER, M_LEECH},
    {'M', "Request MegaTower", E_MEGATOWER, M_MEGATOWER},
    {'S', "Request ShieldTower", E_SHIELDTOWER, M_TSHIELD},
};
constexpr ModuleLine kTowerModules[] = {
    {0, M_TOWERREPAIR}, {0, M_TOWERHARDEN}, {0, M_RESERVE}, {0, M_DESCRAMBLER}, {0, M_INSTANTTOWER},
};

// This is also the width of the two package id ranges in OnItem: each range covers its first id
// and the three after it.
constexpr int kPackageCount = 4;

// The radio orders: the message, whom it names (the player or the current target) and the
// point it carries.
enum OrderPoint { kNoPoint, kDropPoint, kWaypoint };
struct RadioOrder {
  int id;
  const char* label;
  int code;
  bool aboutTarget;
  OrderPoint point;
};
constexpr RadioOrder kPlayerOrders[] = {
    {kGoPosition, "Go to position.", MSG_GOPOSITION, false, kDropPoint},
    {kGoNavPoint, "Go to nav point.", MSG_GOPOSITION, false, kWaypoint},
    {kFollowMe, "Follow me", MSG_FOLLOW, false, kNoPoint},
    {kDefendMe, "Defend me", MSG_DEFEND, false, kNoPoint},
};
// Offered while the player has a target.
constexpr RadioOrder kTargetOrders[] = {
    {kAttackTarget, "Attack target", MSG_ATTACK, true, kNoPoint},
    {kFollowTarget, "Follow target", MSG_FOLLOW, true, kNoPoint},
    {kDefendTarget, "Defend target", MSG_DEFEND, true, kNoPoint},
};
// Offered with the game value god set.
constexpr RadioOrder kReportOrder = {kReportState, "Report State", MSG_REPORT, true, kNoPoint};

// Gives null for an id that no table holds; SendRadioOrder then sends nothing.
const RadioOrder* FindOrder(int id) {
  for (const RadioOrder& o : kPlayerOrders)
    if (o.id == id) return &o;
  for (const RadioOrder& o : kTargetOrders)
    if (o.id == id) return &o;
  return id == kReportOrder.id ? &kReportOrder : nullptr;
}

// The test relies on the page ids from kRadioPage to kExplosivesPage being consecutive, and the
// radio page itself counts as a module page. The answer decides where SetPage puts the cursor and
// what InModulePage reports.
bool IsModulePage(int id) { return (id >= kRadioPage && id <= kExplosivesPage) || id == kAdvancedModulesPage; }

}  // namespace

CommandMenu::CommandMenu(MenuGame& game) : game_(game) {}

void CommandMenu::BuildCommands() {
  SetPage("Commands", kCommandsPage);
  for (const PageLine& l : kCommandLines) AddItem(l.key, l.label, kMenuPlain, nullptr, l.id);
}

// The title is set on each call, but the cursor moves only when the page changes. A page rebuilt
// under its own id, as after an order, therefore keeps the player's row. A new page starts on its
// first row if IsModulePage accepts it, else with no row chosen (-1).
void CommandMenu::SetPage(const char* text, int id) {
  SetTitle(text);
  if (id == pageId) return;
  pageId = id;
  cursor = IsModulePage(id) ? 0 : -1;
  Highlight();
  ResetMissionPlannerView();
}

// A page id of 0 means that no page has been built yet, so there is nothing to show.
void CommandMenu::ShowAgain() {
  if (pageId == 0) return;
  SetMessagePanelPage(title.c_str());
  for (int i = 0; i < count; ++i) ShowLine(lines[i]);
  Highlight();
}

// Wraps at the end: with 5 lines, row 4 goes to 0. With no row chosen, -1 also goes to 0.
void CommandMenu::CursorDown() {
  if (count <= 0) return;
  cursor = cursor + 1 >= count ? 0 : cursor + 1;
  Highlight();
}

// With 5 lines, both row 0 and the unchosen -1 go to row 4.
void CommandMenu::CursorUp() {
  if (count <= 0) return;
  cursor = cursor <= 0 ? count - 1 : cursor - 1;
  Highlight();
}

void CommandMenu::ActivateCursor() {
  if (cursor >= 0 && cursor < count) OnItem(lines[cursor].id, lines[cursor].key);
  // The page is read after OnItem, which may have opened another one. On a module page the lines
  // are built again, since the choice may have changed the held counts in their labels, and the
  // highlight is repeated because SetPage skips it when the page stays the same.
  const int page = pageId;
  if ((page >= kBasicModulesPage && page <= kExplosivesPage) || page == kAdvancedModulesPage ||
      page == kTestSystemsPage) {
    if (page == kPowerPage) BuildPowerPage();
    else BuildModulePage(page);
    Highlight();
  }
}

// Takes the first free slot and returns its id, or 0 when all are in use. An id freed by
// RemoveScriptItem can be handed out again, so a caller must drop it after removal. The value is
// the id of the object the line belongs to, or -1 for the open channel.
int CommandMenu::AddScriptItem(const char* text, int value) {
  for (int slot = 0; slot < kScriptItemCount; ++slot) {
    ScriptItem& item = scriptItems[slot];
    if (item.used) continue;
    item.used = true;
    item.text = text ? text : "";
    item.value = value;
    ++scriptItemCount;
    return kFirstScriptItem + slot;
  }
  return 0;
}

void CommandMenu::RemoveScriptItem(int id) {
  const int slot = id - kFirstScriptItem;
  // An id outside the slots or of an unused slot is ignored, which keeps scriptItemCount equal to
  // the number of used slots.
  if (slot < 0 || slot >= kScriptItemCount || !scriptItems[slot].used) return;
  scriptItems[slot] = ScriptItem{};
  --scriptItemCount;
}

bool CommandMenu::InModulePage() const { return IsModulePage(pageId); }

// The tests run from exact ids to id ranges, and whatever matches none of them is taken as a kind
// to deliver. Menu ids must therefore stay clear of the kind numbers, and a new menu id needs its
// case here or it will be sent as a delivery request.
int CommandMenu::OnItem(int id, int key) {
  switch (id) {
    case kGameKeyLine: game_.GameKeyCommand(key); return kMenuValueChanged;
    case kMainMenuPage: BuildMainMenu(); return kMenuStay;
    case kRadioPage: BuildRadioPage(); return kMenuStay;
    case kPowerPage: BuildPowerPage(); return kMenuStay;
    case kBasicModulesPage: case kEnergyPage: case kDefensesPage: case kExplosivesPage:
    case kAdvancedModulesPage: case kTestSystemsPage:
      BuildModulePage(id);
      return kMenuStay;
    case kSavePackagesPage: case kLoadPackagesPage: BuildPackagePage(id); return kMenuStay;
    case kNothingLine: return kMenuClose;
    case kOpenChannel: BuildOpenChannelPage(); return kMenuStay;
    default: break;
  }
  if (id >= kFirstRequestPackage && id < kFirstRequestPackage + kPackageCount) {
    // The id's distance from the first one is the package index, so "Request mod package 3" asks
    // for package 2.
    game_.RequestModulePackage(game_.PlayerId(), id - kFirstRequestPackage);
    return kMenuClose;
  }
  if (id >= kFirstSavePackage && id < kFirstSavePackage + kPackageCount) {
    game_.SaveModulePackage(game_.PlayerId(), id - kFirstSavePackage);
    return kMenuClose;
  }
  if (id == kSendToAll || (id >= kSendToTarget && id < kFirstRecipient + kMaxRecipients)) {
    // The choice must be stored before the page is built, because BuildRadioCommands reads it to
    // decide which orders to offer.
    radioChoice = id;
    BuildRadioCommands();
    return kMenuStay;
  }
  if (id >= kGoPosition && id < kFirstScriptItem) {
    SendRadioOrder(id);
    return kMenuClose;
  }
  if (id >= kFirstScriptItem && id < kFirstScriptItem + kScriptItemCount) {
    game_.SendScriptEvent(id);
    return kMenuClose;
  }
  // A module or tower kind.
  game_.RequestDelivery(id, game_.PlayerId());
  return kMenuClose;
}

void CommandMenu::BuildMainMenu() {
  SetPage("Main Menu", kMainMenuPage);
  for (const PageLine& l : kMainMenuLines) AddItem(l.key, l.label, kMenuPlain, nullptr, l.id);
  if (game_.Multiplayer() || !game_.God()) return;
  for (const PageLine& l : kMainMenuGodLines) AddItem(l.key, l.label, kMenuPlain, nullptr, l.id);
}

void CommandMenu::BuildPackagePage(int id) {
  const bool save = id == kSavePackagesPage;
  SetPage(save ? "Save Package Selection" : "Load Package Selection", id);
  for (int n = 0; n < kPackageCount; ++n) {
    char label[40];
    std::snprintf(label, sizeof label, save ? "Save as mod package %d" : "Request mod package %d", n + 1);
    // Labels count from 1 and ids from 0: the first save line reads "Save as mod package 1" and
    // has the id kFirstSavePackage.
    AddItem(0, label, kMenuPlain, nullptr, (save ? kFirstSavePackage : kFirstRequestPackage) + n);
  }
}

void CommandMenu::BuildModulePage(int id) {
  for (const ModulePage& page : kModulePages) {
    if (page.id != id) continue;
    SetPage(page.title, id);
    for (const ModuleLine& l : page.lines) AddModuleLine(l.key, l.kind);
    return;
  }
}

void CommandMenu::BuildPowerPage() {
  SetPage("Power Managment", kPowerPage);
  const bool multiplayer = game_.Multiplayer();
  for (const TowerLine& t : kTowerLines) {
    if (multiplayer && t.multiplayerKind) AddModuleLine(t.key, t.multiplayerKind);
    else AddTowerLine(t.key, t.label, t.towerKind);
  }
  for (const ModuleLine& l : kTowerModules) AddModuleLine(l.key, l.kind);
}

// A kind without a description gets no line. In network play the line shows the text alone, with
// no look at the inventory; otherwise the held count decides, so a kind with none held is listed
// but disabled, and three held adds " : 3" to the text.
void CommandMenu::AddModuleLine(int key, int kind) {
  const KindDescription* d = FindKindDescription(kind);
  if (!d) return;
  if (game_.Multiplayer()) {
    AddItem(key, d->text, kMenuPlain, nullptr, kind);
    return;
  }
  const int held = game_.InventoryCount(kind);
  if (held == 0) {
    AddItem(key, d->text, kMenuDisabled, nullptr, kind);
    return;
  }
  char label[160];
  std::snprintf(label, sizeof label, "%s : %d", d->text, held);
  AddItem(key, label, kMenuPlain, nullptr, kind);
}

void CommandMenu::AddTowerLine(int key, const char* label, int kind) {
  // A tower line follows the same rule as a module line but keeps its fixed label, without a
  // count.
  const bool disabled = !game_.Multiplayer() && game_.InventoryCount(kind) == 0;
  AddItem(key, label, disabled ? kMenuDisabled : kMenuPlain, nullptr, kind);
}

void CommandMenu::BuildRadioPage() {
  SetPage("Radio Menu", kRadioPage);
  // The reported count is held between 0 and kMaxRecipients, because it is used below both as a
  // loop bound and as the index for the next entry.
  recipientCount = game_.ListTeamPods(recipients);
  if (recipientCount < 0) recipientCount = 0;
  if (recipientCount > kMaxRecipients) recipientCount = kMaxRecipients;
  bool openChannel = false;
  for (const ScriptItem& item : scriptItems) {
    if (!item.used) continue;
    // -1 is the open channel, not an object.
    if (item.value == -1) {
      openChannel = true;
      continue;
    }
    bool listed = false;
    for (int n = 0; n < recipientCount; ++n) listed = listed || recipients[n].id == item.value;
    RadioRecipient found;
    // An object with script items joins the recipients even when it is not among the team's pods,
    // but only once, if there is room and the game can still look it up.
    if (!listed && recipientCount < kMaxRecipients && game_.LookupTargetInfo(item.value, &found))
      recipients[recipientCount++] = found;
  }
  if (openChannel) AddItem(0, "Send on open channel", kMenuPlain, nullptr, kOpenChannel);
  // With a single recipient this line would only repeat that recipient's own.
  if (recipientCount >= 2) AddItem(0, "Send to all", kMenuPlain, nullptr, kSendToAll);
  if (game_.TargetId() > 1 && game_.God()) AddItem(0, "Send to target.", kMenuPlain, nullptr, kSendToTarget);
  for (int n = 0; n < recipientCount; ++n)
    AddItem(0, recipients[n].name.c_str(), kMenuPlain, nullptr, kFirstRecipient + n);
}

void CommandMenu::BuildRadioCommands() {
  SetPage("Radio Commands", kRadioCommandsPage);
  // The index is only meaningful for a recipient line; for kSendToAll or kSendToTarget the
  // recipient is normally null, and the page ends after the general orders.
  const int n = radioChoice - kFirstRecipient;
  const RadioRecipient* recipient = n >= 0 && n < recipientCount ? &recipients[n] : nullptr;
  // A withheld recipient gets none of the general orders, only the script items that carry its id.
  if (radioChoice == kSendToAll || radioChoice == kSendToTarget || (recipient && !recipient->withheld)) {
    for (const RadioOrder& o : kPlayerOrders) AddItem(0, o.label, kMenuPlain, nullptr, o.id);
    if (game_.TargetId() > 0)
      for (const RadioOrder& o : kTargetOrders) AddItem(0, o.label, kMenuPlain, nullptr, o.id);
    if (game_.God()) AddItem(0, kReportOrder.label, kMenuPlain, nullptr, kReportOrder.id);
  }
  if (!recipient) return;
  for (int slot = 0; slot < kScriptItemCount; ++slot) {
    const ScriptItem& item = scriptItems[slot];
    if (item.used && item.value == recipient->id)
      AddItem(0, item.text.c_str(), kMenuPlain, nullptr, kFirstScriptItem + slot);
  }
}

void CommandMenu::BuildOpenChannelPage() {
  // Shares its page id with the radio commands, so both count as the same page for the cursor.
  SetPage("Send on Open Channel", kRadioCommandsPage);
  for (int slot = 0; slot < kScriptItemCount; ++slot) {
    const ScriptItem& item = scriptItems[slot];
    if (item.used && item.value == -1) AddItem(0, item.text.c_str(), kMenuPlain, nullptr, kFirstScriptItem + slot);
  }
}

// Works out the point first and the subject second, then sends to the stored choice. The subject
// is the object the order is about, not the receiver: "Attack target" names the target and "Follow
// me" the player.
void CommandMenu::SendRadioOrder(int id) {
  const RadioOrder* order = FindOrder(id);
  if (!order) return;
  Vec3i point;
  const Vec3i* carried = nullptr;
  // Without a drop point or waypoint there is no place to send anyone to: nothing is sent.
  if (order->point == kDropPoint) {
    if (!game_.GetDropPoint(&point)) return;
    // The drop point's height is replaced by the ground height there; a waypoint keeps its own.
    point.y = game_.GroundHeightAt(point.x, point.z);
    carried = &point;
  } else if (order->point == kWaypoint) {
    if (!game_.GetActiveWaypoint(&point)) return;
    carried = &point;
  }
  const int subject = order->aboutTarget ? game_.TargetId() : game_.PlayerId();
  if (radioChoice == kSendToAll) {
    // Withheld recipients are passed over here, in line with BuildRadioCommands, which offers them
    // no general orders.
    for (int n = 0; n < recipientCount; ++n)
      if (!recipients[n].withheld) game_.SendToObject(recipients[n].handle, order->code, subject, carried);
  } else if (radioChoice == kSendToTarget) {
    game_.SendToId(game_.TargetId(), order->code, subject, carried);
  } else {
    const int n = radioChoice - kFirstRecipient;
    // The index is checked again, so a choice that no longer fits the recipient list sends
    // nothing.
    if (n >= 0 && n < recipientCount) game_.SendToObject(recipients[n].handle, order->code, subject, carried);
  }
}

void CommandMenu::Highlight() { game_.HighlightMenuRow(cursor); }

CommandMenu& TheCommandMenu() {
  // Made on the first call and kept until the program ends; the functions below all work on this
  // one menu.
  static CommandMenu menu;
  return menu;
}

void CommandMenuBuildCommands() { TheCommandMenu().BuildCommands(); }
void CommandMenuShowAgain() { TheCommandMenu().ShowAgain(); }
bool CommandMenuInModulePage() { return TheCommandMenu().InModulePage(); }
int CommandMenuHandleKey(int key) { return TheCommandMenu().HandleKey(key); }
int CommandMenuPage() { return TheCommandMenu().pageId; }
// Closing a page means going back to the top page, so the menu is never left without one.
void CommandMenuClosePage() { TheCommandMenu().BuildCommands(); }
int CommandMenuAddScriptItem(const char* text, int value) { return TheCommandMenu().AddScriptItem(text, value); }
void CommandMenuRemoveScriptItem(int id) { TheCommandMenu().RemoveScriptItem(id); }
