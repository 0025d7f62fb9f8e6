/*
 * Carries out console requests by passing them on to the game function or global that does the
 * work. On/off switches go through a table of int pointers indexed by ConsoleSwitch: the
 * constructor fills it, and a toggle then writes straight into the variable the game reads. The
 * host holds no switch values of its own, so a change made elsewhere in the game is seen by the
 * next toggle.
 */
#include "game/console/game_console_host.h"

#include "game/ai/ai_console.h"
#include "game/ai/ai_interface.h"
#include "game/entities/entity_create.h"
#include "game/hud/hud_switches.h"
#include "game/inventory/inventory.h"
#include "game/messages/camera_step.h"
#include "game/messages/game_messages.h"
#include "game/messages/hud_layout.h"
#include "game/messages/player_target.h"
#include "game/messages/screen_burst.h"
#include "game/net/net_play.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/pods/pod_manager.h"
#include "game/profiler/profile_node.h"
#include "game/projectiles/projectile.h"
#include "game/script/script_handle.h"
#include "game/transport/transport_manager.h"
#include "inc/render_globals.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/render_settings.h"

namespace {
// Taken from the last enumerator, so GlowEdit has to stay last: its value 16 plus 1 gives 17.
constexpr int kSwitchCount = static_cast<int>(ConsoleSwitch::GlowEdit) + 1;
// Ties the enum to the literal 17 that sizes switches_ in the class; a switch inserted before
// GlowEdit stops the build here until both numbers are raised.
static_assert(kSwitchCount == 17);
}  // namespace

// Only addresses are stored, so values the variables already hold are left alone.
GameConsoleHost::GameConsoleHost() {
  BindSwitch(ConsoleSwitch::WorldDraw, &WorldDrawOn);
  BindSwitch(ConsoleSwitch::ObjectDraw, &ObjectDrawOn);
  BindSwitch(ConsoleSwitch::WireFrame, &WireFrameWorld);
  BindSwitch(ConsoleSwitch::CollisionGridDraw, &CollisionGridDrawOn);
  BindSwitch(ConsoleSwitch::AiPointDraw, &AiPointDrawOn);
  BindSwitch(ConsoleSwitch::Texturing, &TexturingOn);
  BindSwitch(ConsoleSwitch::Fog, &FogOn);
  BindSwitch(ConsoleSwitch::GlideSwapInterval, &GlideSwapInterval);
  BindSwitch(ConsoleSwitch::RaytraceDebug, &RaytraceDebug);
  BindSwitch(ConsoleSwitch::ThreatDebug, &ThreatDebug);
  BindSwitch(ConsoleSwitch::PathFollowDebug, &PathFollowDebug);
  BindSwitch(ConsoleSwitch::PacketDebug, &PacketDebug);
  BindSwitch(ConsoleSwitch::DebugPanel, &DebugPanelShown);
  BindSwitch(ConsoleSwitch::Slew, &SlewMode);
  BindSwitch(ConsoleSwitch::Smoke, &SmokeOn);
  BindSwitch(ConsoleSwitch::Rain, &RainOn);
  BindSwitch(ConsoleSwitch::GlowEdit, &GlowEditMode);
}

// Keeps the pointer, so the variable must live as long as the binding. A later call for the same
// switch replaces the earlier one, and null unbinds it. The index is not range-checked.
void GameConsoleHost::BindSwitch(ConsoleSwitch which, int* variable) {
  switches_[static_cast<int>(which)] = variable;
}


bool GameConsoleHost::IsMultiplayer() { return Multiplayer != 0; }
void GameConsoleHost::ShowMessage(const char* text) { DisplayMessage(text); }
bool GameConsoleHost::PathCommand(const char* line) { return PathConsoleCommand(line); }

// Any nonzero value becomes 0 and 0 becomes 1, so a switch holding 5 goes to 0 and then to 1. When
// the switch is unbound, newValue is left unwritten.
bool GameConsoleHost::ToggleSwitch(ConsoleSwitch which, int* newValue) {
  int* v = switches_[static_cast<int>(which)];
  if (!v) return false;
  *v = !*v;
  if (newValue) *newValue = *v;
  if (which == ConsoleSwitch::Fog) D3DEnableFog(*v);  // both back ends follow the switch
  return true;
}

// Stores the value as given, without reducing it to 0 or 1.
bool GameConsoleHost::SetSwitch(ConsoleSwitch which, int value) {
  int* v = switches_[static_cast<int>(which)];
  if (!v) return false;
  *v = value;
  return true;
}

bool GameConsoleHost::LocalWalker(Vec3i* position, int32_t* team) { return PlayerPodPosition(position, team); }
ObjectHandle GameConsoleHost::ScriptHandle() { return ::ScriptHandle; }
void GameConsoleHost::Airdrop() { SpawnTestObjects(); }
void GameConsoleHost::SetTimeOfDay(int32_t seconds) { TimeOfDay = seconds; }
// The leading :: picks the global function; without it the name would find this method, which
// would call itself without end. The other same-named forwards below need it too.
void GameConsoleHost::WriteProfileReport(const char* fileName) { ::WriteProfileReport(fileName); }
void GameConsoleHost::BuildAllPvs() { PvsBuildAll(); }
int32_t GameConsoleHost::PvsPresentCells() { return PvsCountPresentCells(); }
void GameConsoleHost::RobotFireControlPass() { ::RobotFireControlPass(); }
void GameConsoleHost::BuildAiPoints() { ::BuildAiPoints(); }
// The map name is read at the time of the call, so the points follow whatever PendingMapName holds
// then.
void GameConsoleHost::LoadAiPoints() { ::LoadAiPoints(PendingMapName); }
void GameConsoleHost::MakeAiPaths() { MakePaths(); }
void GameConsoleHost::AddToInventory(int32_t kind, int32_t team, int32_t count) {
  InventoryAddItems(kind, team, count);
}
void GameConsoleHost::WriteInventoryFile() { WriteInvFile(ScriptLibrary); }
int32_t GameConsoleHost::CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t team) {
  return ::CreateEntityAt(kind, x, y, z, team);
}
void GameConsoleHost::RandomizeRobotLoadouts() { RandomizeAllLoadouts(); }

void GameConsoleHost::DestroyPlayerTarget() {
  // A negative id stands for no target, and then no message is sent.
  if (PlayerTargetId < 0) return;
  SendToId(PlayerTargetId, MSG_DESTROY, PlayerPodId());  // a1: the destroyer's id
}

void GameConsoleHost::ReloadTextures() { D3DReloadTextures(); }
// Uses the current screen size, so the HUD is laid out again for the resolution in use.
void GameConsoleHost::RecreateHud() { ResetHudForScreen(ScreenWidth, ScreenHeight); }
void GameConsoleHost::StartDeathSequence() { DeathSequence(); }
void GameConsoleHost::SetLocalWalkerModel(int32_t modelKind) { SetPlayerPodModel(modelKind); }
void GameConsoleHost::SpawnEjectSeat(int32_t x, int32_t y, int32_t z) { ::SpawnEjectSeat(x, y, z); }
void GameConsoleHost::PrintTextureReport() { D3DTextureCacheReport(); }
bool GameConsoleHost::LocalWalkerBays(int32_t kinds[10]) { return PlayerPodBayKinds(kinds); }
bool GameConsoleHost::RequestDelivery(int32_t kind) { return RequestModuleDelivery(kind); }
// The visitor takes the flags by reference, which is what lets a caller change bits as well as
// read them.
void GameConsoleHost::ForEachWorldPolygon(const std::function<void(uint32_t& flags)>& visit) {
  ForEachWorldPolygonFlags(visit);
}

GameConsoleHost& TheGameConsoleHost() {
  // Built on the first call, so code running during static initialisation can already ask for the
  // host.
  static GameConsoleHost host;
  return host;
}
