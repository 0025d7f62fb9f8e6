// The game's keyboard menu: the "Commands" page, the module request and package pages, the
// "Power Managment" page of tower requests and the radio pages that send orders to team mates,
// with the lines mission scripts add to them.
#pragma once
#include <string>

#include "game/hud/menu_game.h"
#include "game/hud/option_menu.h"

// Page ids and the ids of the lines that are not module kinds.
enum CommandMenuId {
  kCommandsPage = 1001,
  kGameKeyLine = 1002,
  kMainMenuPage = 1003,
  kRadioPage = 1004,
  kRadioCommandsPage = 1005,
  kBasicModulesPage = 1006,
  kEnergyPage = 1007,
  kDefensesPage = 1008,
  kPowerPage = 1009,
  kExplosivesPage = 1010,
  kAdvancedModulesPage = 1012,
  kTestSystemsPage = 1013,
  kNothingLine = 1020,
  kSavePackagesPage = 1021,
  kLoadPackagesPage = 1022,
  kFirstRequestPackage = 1024,  // .. 1027
  kFirstSavePackage = 1029,     // .. 1032
  kSendToAll = 1033,
  kOpenChannel = 1034,
  kSendToTarget = 1035,
  kFirstRecipient = 1036,  // .. 1051
  kGoPosition = 1052,
  kGoNavPoint = 1053,
  kFollowMe = 1055,
  kDefendMe = 1056,
  kAttackTarget = 1057,
  kFollowTarget = 1058,
  kDefendTarget = 1059,
  kReportState = 1060,
  kFirstScriptItem = 1062,  // .. 1069
};

constexpr int kScriptItemCount = 8;

struct ScriptItem {
  bool used = false;
  std::string text;
  int value = 0;  // the object id the item is meant for, -1 for the open channel
};

class CommandMenu : public OptionMenu {
 public:
  explicit CommandMenu(MenuGame& game = GameMenuCalls());

  // The "Commands" page; the game opens the menu with it.
  void BuildCommands();
  // Shows a page: the title, and when the page changes the cursor (0 on module pages, else -1)
  // with the panel's highlight, and the mission planner's view reset.
  void SetPage(const char* title, int id);
  // The cursor to the next (previous) line, wrapping around, highlighted.
  void CursorDown();
  void CursorUp();
  // Runs the cursor's line; a module page is built again so that its counts are current.
  void ActivateCursor();
  // 1062 + slot of the first free of 8 slots, 0 when all are taken.
  int AddScriptItem(const char* text, int value);
  // Frees slot 1062..1069; any other id does nothing.
  void RemoveScriptItem(int id);
  // True on the radio and module pages (1004..1010, 1012).
  bool InModulePage() const;
  // Sends the open page (title, lines and the cursor's highlight) to the message panel again:
  // a panel made anew, as after a display-mode switch, starts empty.
  void ShowAgain();

  int pageId = 0;
  int radioChoice = 0;
  int recipientCount = 0;
  RadioRecipient recipients[kMaxRecipients];
  int scriptItemCount = 0;
  ScriptItem scriptItems[kScriptItemCount];
  int cursor = -1;

 protected:
  int OnItem(int id, int key) override;

 private:
  void BuildMainMenu();
  void BuildPackagePage(int id);
  void BuildModulePage(int id);
  void BuildPowerPage();
  void AddModuleLine(int key, int kind);
  void AddTowerLine(int key, const char* label, int kind);
  void BuildRadioPage();
  void BuildRadioCommands();
  void BuildOpenChannelPage();
  void SendRadioOrder(int id);
  void Highlight();
  bool ScriptItemsExist() const { return scriptItemCount > 0; }

  MenuGame& game_;
};

// The mission's command menu.
CommandMenu& TheCommandMenu();

// The game's calls of the mission's menu: its "Commands" page, whether a module page is open,
// its key handler (0 when the menu took the key and closed, 1 when it stays, else the key),
// the open page (0 before the first), going back to the "Commands" page, the script's lines.
void CommandMenuBuildCommands();
// The open page to a message panel made anew (nothing before the first page).
void CommandMenuShowAgain();
bool CommandMenuInModulePage();
int CommandMenuHandleKey(int key);
int CommandMenuPage();
void CommandMenuClosePage();
int CommandMenuAddScriptItem(const char* text, int value);
void CommandMenuRemoveScriptItem(int id);
