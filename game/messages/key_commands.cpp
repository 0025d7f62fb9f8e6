/*
 * Maps single keys to actions through two tables, one for the game commands and one for debugging.
 * GameKeyCommand hands back a key it has no row for, so the caller can offer it elsewhere, and
 * DebugKeyCommand quietly ignores one it does not know. The actions are small functions of one
 * signature that change shared settings such as Prefs, the pause flags and GameOverTime, or call
 * the HUD, targeting and path tools.
 */
#include "game/messages/key_commands.h"

#include "game/ai/ai_point_tools.h"
#include "game/ai/path_editor.h"
#include "game/ai/pvs_builder.h"
#include "game/config/game_values.h"
#include "game/entities/entity_create.h"
#include "game/messages/camera_step.h"
#include "game/messages/follow_camera.h"
#include "game/messages/game_hud.h"
#include "game/messages/game_messages.h"
#include "game/messages/player_target.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/config/preferences.h"
#include "inc/math/transform.h"
#include "inc/render_globals.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/glide_backend.h"

int WorldStepResume = 0;
int DebugCounter = 0;

namespace {

// The kind of object that OrderTower asks to have delivered.
constexpr int kTowerKind = 20;
constexpr int kLogoutAction = 13;
constexpr int kHelpIconBits = 1;
constexpr int kHelpTicks = 120;
constexpr int kQuitDelay = 120;
constexpr const char* kQuitHint = "Press Shift-Q to quit game.";

// Command keys.
void OrderTower(int) {
  // Observers are refused here, before any delivery is requested.
  if (LocalTeamIndex == kObserverTeam) return DisplayMessage("You are only an observer.");
  RequestDelivery(kTowerKind, LocalPlayerId);
}
void ClearTarget(int) { SelectTargetByClass(kTargetClear); }
void NearestTarget(int) { SelectTargetByClass(kTargetNearest); }
void NearestEnemy(int) { SelectTargetByClass(kTargetNearestEnemy); }
void NearestFriend(int) { SelectTargetByClass(kTargetNearestFriend); }
void PickUp(int) {
  if (LocalTeamIndex == kObserverTeam) return DisplayMessage("You can only observe.");
  PodPickupModule(-1);
}
void HelpIcons(int) { Hud().ShowIcons(kHelpIconBits, kHelpTicks); }
void QuitHint(int) { DisplayMessage(kQuitHint); }
// In multiplayer the server is asked to log the player out and the deadline only limits the wait;
// in single-player the game ends by itself and the mission report is written.
void Quit(int) {
  if (Multiplayer) {
    DisplayMessage("Awaiting confirmation.");
    DisplayMessage("Sent logout request to server.");
    PodAction(LocalPlayerId, kLogoutAction, 0, false);
    // A second press does not push the deadline back. With logout_time 10 the wait is 10 * 120 +
    // 600 = 1800 ticks.
    if (!GameOverTime) GameOverTime = GameClock + Values.logout_time * 120 + 600;
    return;
  }
  // Unlike the multiplayer branch, this replaces a deadline that is already running, so a longer
  // game-over wait is cut to 120 ticks.
  GameOverTime = GameClock + kQuitDelay;
  DisplayMessage("Quitting game.");
  EndMissionReport();
}
void RadarOut(int) { Hud().StepRadarRange(1); }
void RadarIn(int) { Hud().StepRadarRange(-1); }
void NextWaypoint(int) { SelectWaypoint(1); }
void PreviousWaypoint(int) { SelectWaypoint(-1); }

// Debug keys.
void Escape(int) {
  // With no page open above the main one there is nothing to close, so Escape only tells how to
  // quit.
  if (Hud().CommandMenuPage() == kMainCommandPage) return DisplayMessage(kQuitHint);
  Hud().CloseMenuPage();
}
// The action gets the whole key code, so Tab with Shift held steps backwards without a table row
// of its own.
void StepTarget(int key) { SelectTargetByClass(key & kKeyShiftBit ? kTargetPrevious : kTargetNext); }
void ToggleHud(int) { Prefs.huddisplay = !Prefs.huddisplay; }
void ReloadTextures(int) {
  // Marks the textures for Direct3D only; under Glide the key does nothing.
  if (!UseGlide) D3DMarkAllTexturesDirty();
}
void ToggleStatistics(int) { StatisticsShown = !StatisticsShown; }
void CycleStepSize(int) { TicksPerStep = NextTicksPerStep(TicksPerStep); }
void ToggleFollowCamera(int) { FollowCameraOn = !FollowCameraOn; }
void TogglePause(int) { WorldStepPaused = !WorldStepPaused; }
// Clears the pause and raises WorldStepResume, whether or not the world was paused.
void Resume(int) {
  WorldStepPaused = 0;
  WorldStepResume = 1;
}
// One pair of keys has two uses: in god mode it steps DebugCounter, which stops at 0, and
// otherwise it changes the fog density of the active renderer. The Glide step is ten times the
// Direct3D step because the two work with densities of different size.
void Adjust(int step) {
  if (Values.god) {
    DebugCounter += step;
    if (DebugCounter < 0) DebugCounter = 0;
  } else if (UseGlide) {
    GlideAdjustFogDensity(0.001f * step);
  } else {
    D3DAdjustFogDensity(0.0001f * step);
  }
}
void AdjustDown(int) { Adjust(-1); }
void AdjustUp(int) { Adjust(1); }
void StepMapDisplay(int step) {
  if (!Values.god) return;
  int v = Prefs.map_display + step;
  // The value runs round 1, 2, 3: stepping up from 3 gives 4 and so 1, stepping down from 1 gives
  // 0 and so 3.
  if (v < 1) v = 3;
  if (v > 3) v = 1;
  Prefs.map_display = v;
  Hud().RedrawMaps();
}
void MapDisplayDown(int) { StepMapDisplay(-1); }
void MapDisplayUp(int) { StepMapDisplay(1); }
void AnswerYes(int) { AnswerPlayerQuestion(1); }
void AnswerNo(int) { AnswerPlayerQuestion(2); }
// While paths are edited, "[" and "]" take the last point off and add the camera's place.
void PlannerOut(int) {
  // Path editing takes the key over only in single-player; in every other case it zooms the
  // planner.
  if (PathEditActive() && !Multiplayer) return PathRemoveLastPoint();
  Hud().StepPlannerZoom(-1);
}
void PlannerIn(int) {
  if (PathEditActive() && !Multiplayer) {
    // The point added is the camera's last position, so the path is laid by moving the view.
    const Transform& camera = CameraTransform();
    return PathAddPoint(camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2]);
  }
  Hud().StepPlannerZoom(1);
}
void ToggleCircleDisplay(int) {
  if (!Multiplayer) ToggleAiPathDisplay();
}
void TestMarker(int) {
  if (PodObject* pod = GetPlayerPod()) Hud().TestMarker(pod->position.x, pod->position.y, pod->position.z);
}
// The camera's place in the log, for checking views and visibility by hand.
void LogCameraPlace(int key) {
  const Transform& camera = CameraTransform();
  // The mask strips the modifier bits, leaving the character for %c.
  LogPrint("%c: camera at %d %d %d\n", key & 0xFF, camera.lastPosition[0], camera.lastPosition[1],
           camera.lastPosition[2]);
}

// Builds the PVS cell under the camera from the camera's place (single-player).
void BuildPvsAtCamera(int) {
  if (Multiplayer) return;
  const Transform& camera = CameraTransform();
  PvsBuildEntryAt(camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2]);
}

// A row of a key table. Find compares the character exactly, while the modifiers are a minimum:
// extra ones held do not stop a match, so a row with 0 runs with or without Shift.
struct KeyCommand {
  int key;        // the character
  int modifiers;  // modifier bits that must be held
  void (*action)(int key);
};

// The command menu's keys; the first row that matches runs.
constexpr KeyCommand kGameKeys[] = {
    {'\r', 0, OrderTower},
    {'T', 0, ClearTarget},  {'t', 0, NearestTarget},
    {'e', 0, NearestEnemy}, {'E', 0, NearestEnemy},
    {'f', 0, NearestFriend}, {'F', 0, NearestFriend},
    {'p', 0, PickUp},       {'P', 0, PickUp},
    {'h', 0, HelpIcons},    {'H', 0, HelpIcons},
    {'q', 0, QuitHint},
    {'Q', kKeyShiftBit, Quit},
    {'Q', 0, QuitHint},  // Caps Lock without Shift does not quit
    {'r', 0, RadarOut},     {'R', 0, RadarIn},
    {'w', 0, NextWaypoint}, {'W', 0, PreviousWaypoint},
};

// The keys no menu took.
constexpr KeyCommand kDebugKeys[] = {
    {27, 0, Escape},
    {'\t', 0, StepTarget},
    {'H', 0, ToggleHud},
    {'R', 0, ReloadTextures},
    {'~', 0, ToggleStatistics},
    {'_', 0, CycleStepSize},
    {'x', 0, ToggleFollowCamera},
    {'|', 0, TogglePause},
    {'b', 0, Resume},        {'B', 0, Resume},
    {'{', 0, AdjustDown},    {'}', 0, AdjustUp},
    {',', 0, MapDisplayDown}, {'<', 0, MapDisplayDown},
    {'.', 0, MapDisplayUp},   {'>', 0, MapDisplayUp},
    {'y', 0, AnswerYes},     {'Y', 0, AnswerYes},
    {'n', 0, AnswerNo},      {'N', 0, AnswerNo},
    {'[', 0, PlannerOut},    {']', 0, PlannerIn},
    {'g', 0, TestMarker},
    {'\\', 0, ToggleCircleDisplay},
    {'V', 0, BuildPvsAtCamera}, {'X', 0, LogCameraPlace},
};

// Returns the first matching row, so a row that needs a modifier must stand before the plain row
// of the same character. For Shift-Q the code is 0x10051: the low 16 bits give 'Q' and the Shift
// bit satisfies the Quit row. With Caps Lock alone the code is 0x51, that row fails and the
// QuitHint row below it matches.
template <size_t N>
const KeyCommand* Find(const KeyCommand (&table)[N], int key) {
  for (const KeyCommand& c : table)
    if ((key & 0xFFFF) == c.key && (key & c.modifiers) == c.modifiers) return &c;
  return nullptr;
}

}  // namespace

// Starting from 4 the steps go 4, 2, 16 and back to 4; a value outside the cycle enters it at 4.
int NextTicksPerStep(int ticksPerStep) {
  switch (ticksPerStep) {
    case 4: return 2;
    case 2: return 16;
    default: return 4;
  }
}

// 0 means the key is used up. Keys found in both tables, such as 'R' and 'H', reach their debug
// action only when the caller passes them to DebugKeyCommand.
int GameKeyCommand(int key) {
  const KeyCommand* c = Find(kGameKeys, key);
  if (!c) return key;
  c->action(key);
  return 0;
}

void DebugKeyCommand(int key) {
  if (const KeyCommand* c = Find(kDebugKeys, key)) c->action(key);
}
