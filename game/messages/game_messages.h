// Text messages to the message panel, the game-over and quit notices with their deadlines, the
// mission-end report and what the mission script asks of the command menu.
#pragma once
#include <cstdint>

struct Vec3i;

// Cuts the text at every character below 32 and adds each non-empty piece as a panel line.
void DisplayMessage(const char* text);
// The messages shown since the last clear and the last of them ("" when none), kept for the
// console's and the tests' checks.
int32_t DisplayedMessageCount();
const char* LastDisplayedMessage();
void ClearDisplayedMessages();

// The line being typed (null hides it); a password command ("/pwd ...") shows its first 6
// characters and '*' for the rest. True when the shown line had to be cut to fit the panel.
bool DisplayTypedLine(const char* text);
// The text DisplayTypedLine shows for a typed line (at most 255 characters kept).
void MaskTypedLine(const char* text, char* out, int outSize);
void MenuMessage(int id, const char* text, int index, const char* text2, int value);
void SetMessagePanelPage(const char* text);
// Row n of the panel, moved down 4 rows while the statistics are shown.
void SetPanelDebugLine(const char* text, int n);

// The notices of the game's end (codes below); always 1.
enum GameOverCode {
  kRedrawMaps = 0,
  kModsNotice = 3,
  kGameOver = 7,     // text or "Game over.", quit 960 ticks later
  kFatalNotice = 8,  // the fatal stop with the text
  kQuitGame = 9,     // "Quitting game.", quit at once and 120 ticks later at the latest
};
int GameOverMessage(int code, intptr_t unused, const char* text);
// Single-player: the script's end event, the script finished and the mission results written.
void EndMissionReport();

// The script's command-menu entries: id 1062..1069, 0 when all 8 are used.
int AddScriptMenuItem(const char* text, int target);
void RemoveScriptMenuItem(int id);
void SendScriptEvent(int code);
// Message 22 with the local player's id to the script.
void RegisterPlayerWithScript();

// The delivery drop point the mission planner marked (SetDropPoint, from its cursor while a
// module page is open); false when none is marked.
bool GetDropPoint(Vec3i* out);
void SetDropPoint(const Vec3i* point);
void ResetMissionPlannerView();
void SetPowerMapCell(int x, int y, int value);
