/*
 * Shows text on the message panel and turns the end of a game into a deadline. DisplayMessage cuts
 * text into panel lines and keeps a count and a copy of the last message, while the smaller calls
 * hand their requests on to Hud() or to the mission script. GameOverMessage sets GameOverTime and
 * calls EndMissionReport both for a lost game and for quitting. The drop point is kept here
 * between SetDropPoint and GetDropPoint.
 */
#include "game/messages/game_messages.h"

#include <cstdio>
#include <cstring>

#include "game/inventory/inventory.h"
#include "game/messages/game_hud.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/script/mission_script.h"
#include "game/script/script_handle.h"
#include "game/world/game_effect_world.h"
#include "inc/math/vec3i.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"

namespace {
int32_t messageCount = 0;
char lastMessage[256] = "";
bool dropPointSet = false;
Vec3i dropPoint;
constexpr int kGameOverDelay = 960;
constexpr int kQuitDelay = 120;
constexpr int kRegisterPlayer = 22;
// The 3D library's effects reach the game's world (its pools, its ground and this panel) from
// the program's start: wherever this panel is linked, the effects' messages arrive here.
[[maybe_unused]] const bool effectWorldInstalled = (InstallGameEffectWorld(), true);
}  // namespace

// Null counts as an empty message, and an empty one still raises the count although it adds no
// line. "one\n\ntwo" adds the two lines "one" and "two".
void DisplayMessage(const char* text) {
  if (!text) text = "";
  ++messageCount;
  std::snprintf(lastMessage, sizeof lastMessage, "%s", text);
  char piece[256];
  int length = 0;
  for (const char* c = text;; ++c) {
    // The cast keeps characters above 127 from turning negative where char is signed, which would
    // cut the text at them.
    if (static_cast<unsigned char>(*c) < 32) {
      if (length > 0) {
        piece[length] = '\0';
        Hud().AddLine(piece);
      }
      length = 0;
      // The closing zero is below 32 too, so the last piece has been added before the loop ends
      // here.
      if (!*c) break;
    } else if (length < int(sizeof piece) - 1) {
      piece[length++] = *c;
    }
  }
}

int32_t DisplayedMessageCount() { return messageCount; }
const char* LastDisplayedMessage() { return lastMessage; }
void ClearDisplayedMessages() {
  messageCount = 0;
  lastMessage[0] = '\0';
}

void MaskTypedLine(const char* text, char* out, int outSize) {
  if (outSize <= 0) return;
  std::snprintf(out, outSize, "%s", text ? text : "");
  const int length = int(std::strlen(out));
  if (length > 4 && std::strncmp(out, "/pwd ", 5) == 0)
    for (int i = 6; i < length; ++i) out[i] = '*';
}

bool DisplayTypedLine(const char* text) {
  if (!text) return Hud().SetTypedLine(nullptr);
  char shown[256];
  MaskTypedLine(text, shown, sizeof shown);
  return Hud().SetTypedLine(shown);
}

void MenuMessage(int id, const char* text, int index, const char* text2, int value) {
  Hud().MenuEvent(id, text, index, text2, value);
}

void SetMessagePanelPage(const char* text) { Hud().SetPage(text); }

void SetPanelDebugLine(const char* text, int n) { Hud().SetLine(StatisticsShown ? n + 4 : n, text); }

int GameOverMessage(int code, intptr_t value, const char* text) {
  switch (code) {
    case kRedrawMaps: Hud().RedrawMaps(); break;
    case kModsNotice: {
      // The local walker publishes itself; any other value shows no walker.
      PodObject* local = GetPlayerPod();
      Hud().SetModsNotice(local && value == reinterpret_cast<intptr_t>(local) ? local : nullptr);
      break;
    }
    case kGameOver:
      DisplayMessage(text ? text : "Game over.");
      if (!GameOverTime) GameOverTime = GameClock + kGameOverDelay;
      EndMissionReport();
      break;
    case kFatalNotice: FatalShutdown(text); break;
    case kQuitGame:
      QuitFlag = 1;
      DisplayMessage("Quitting game.");
      // A deadline already running stays: with GameOverTime at 1960, quitting at clock 1500 does
      // not pull it in to 1620.
      if (!GameOverTime) GameOverTime = GameClock + kQuitDelay;
      EndMissionReport();
      break;
    default: break;
  }
  return 1;
}

void EndMissionReport() {
  if (Multiplayer) return;
  ScriptEndMission();
  WriteMissionResults(ScriptLibrary);
}

int AddScriptMenuItem(const char* text, int target) { return Hud().AddScriptItem(text, target); }
void RemoveScriptMenuItem(int id) { Hud().RemoveScriptItem(id); }
void SendScriptEvent(int code) { ScriptSendEvent(code); }
void RegisterPlayerWithScript() {
  // Only a handle above 0 is sent to, so without a script object this does nothing.
  if (ScriptHandle > 0) SendToObject(ScriptHandle, kRegisterPlayer, LocalPlayerId);
}

void ResetMissionPlannerView() { Hud().ResetPlannerView(); }
void SetPowerMapCell(int x, int y, int value) { Hud().SetPowerCell(x, y, value); }

bool GetDropPoint(Vec3i* out) {
  // The caller's point is left untouched when nothing is marked.
  if (!dropPointSet) return false;
  *out = dropPoint;
  return true;
}

void SetDropPoint(const Vec3i* point) {
  // Null takes the mark away; the old coordinates stay in dropPoint, but GetDropPoint no longer
  // hands them out.
  dropPointSet = point != nullptr;
  if (point) dropPoint = *point;
}
