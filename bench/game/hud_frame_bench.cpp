// The whole HUD of one frame at its busiest: every panel repaints (the debug panel shown, all
// five map panes, the player's walker with a target and contacts on the radar) and is drawn, in
// the 16-bit 5-6-5 texture path with its shadow conversion, on the recording back end that keeps
// the textures in memory. "budget%" is the frame's share of the 33.3 ms budget. The panels'
// pictures and the HUD fonts come from the built game directory (QUARN_GAME_DIR).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/game/bench_world.h"
#include "game/entities/entity_create.h"
#include "game/hud/dbg_hud.h"
#include "game/hud/hud_frame.h"
#include "game/hud/hud_interface.h"
#include "game/hud/hud_switches.h"
#include "game/hud/message_hud.h"
#include "game/hud/mods_hud.h"
#include "game/hud/mplanner_hud.h"
#include "game/hud/power_hud.h"
#include "game/hud/radar_hud.h"
#include "game/hud/reticule_hud.h"
#include "game/hud/status_hud.h"
#include "game/hud/target_hud.h"
#include "game/messages/player_target.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "gfont/hud_font.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "tests/demo_archives.h"
#include "tests/game/mission_hud_panels.h"
#include "tests/game/world_fake_ground.h"
#include "tests/gfont/recording_overlay.h"

namespace {

void RefreshEveryPanel() {
  TheRadarHud().drawnHeading = RadarHud::kNoHeading;
  HudPanel* panels[] = {&TheMessageHud(), &TheRadarHud(), &TheStatusHud(), &TheModsHud(), &TheTargetHud(),
                        &TheDbgHud(),     &TheReticuleHud(), &TheMPlannerHud()};
  for (HudPanel* p : panels) p->Refresh();
  for (int i = 0; i < 5; ++i) ThePowerHud(i).Refresh();
}

void BM_DrawHudEveryPanel(benchmark::State& state) {
  if (!StartBenchWorld(state, 5)) return;
  FakeGround ground(0.0f, 0.0f, 0.0f);
  Multiplayer = 0;
  GameClock = 1000;
  PodSystemInit();
  LocalTeamIndex = 1;
  SetPlayerId(-1);
  for (int i = 0; i < 8; ++i) AddRobot(Vec3i{(i % 4) * 6000 - 9000, 0, (i / 4) * 6000 + 3000}, "bot", i % 4, E_POD_MK2);
  LoadHudFonts();
  hudtest::RecordingOverlay backend;
  backend.formatClass = 1;
  backend.bytesPerPixel = 2;
  hudtest::InitMissionHudPanels();
  for (int i = 0; i < 24; ++i) MessageHudAddLine("Sent logout request to server.");
  LayoutHudPanels(640, 480);
  DebugPanelShown = 1;
  Prefs.huddisplay = 1;
  Prefs.map_display = 4;
  // The first frame makes the maps' first scans; the frames measured are the ones after it.
  RefreshEveryPanel();
  DrawHudPanels(true);
  int quads = 0;
  for (auto _ : state) {
    ++GameClock;
    RefreshEveryPanel();
    DrawHudPanels(true);
    quads = 0;
    for (const std::string& c : backend.calls) quads += c == "polygon 4";
    backend.calls.clear();
  }
  state.counters["quads"] = quads;  // the panels drawn: all but the planner, which map 3 shows
  state.counters["budget%"] =
      benchmark::Counter(33.3e-3 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  DebugPanelShown = 0;
  PodSystemShutdown();
  FreeEntityPools();
  FreeCollisionGrid();
  FreeIdMap();
  FreeHandleTable();
}
BENCHMARK(BM_DrawHudEveryPanel)->Unit(benchmark::kMillisecond);

}  // namespace
