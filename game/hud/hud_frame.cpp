#include "game/hud/hud_frame.h"

#include <iterator>

#include "game/hud/command_menu.h"
#include "game/hud/hud_interface.h"
#include "game/hud/hud_switches.h"
#include "game/hud/message_hud.h"
#include "game/hud/mods_hud.h"
#include "game/hud/mplanner_hud.h"
#include "game/hud/power_hud.h"
#include "game/hud/radar_hud.h"
#include "game/hud/status_hud.h"
#include "game/hud/target_hud.h"
#include "game/hud/world_labels.h"
#include "game/pods/pod_manager.h"
#include "gfont/hud_panel.h"
#include "inc/config/preferences.h"

namespace {

constexpr int kPlannerView = 3;
constexpr int kAllMapsView = 4;
constexpr int kFirstTeamView = 5;
constexpr int kLastTeamView = 8;

bool PlayerObserves() { return LocalTeamIndex == kObserverTeam; }

void UpdateMapPanes(int view) {
  if (view == kPlannerView) return MPlannerHudUpdate();
  if (view == kAllMapsView) {
    for (int i = 0; i < kPowerPanelCount; ++i) PowerHudUpdate(i);
    return;
  }
  PowerHudUpdate(0);
  if (view >= kFirstTeamView && view <= kLastTeamView) PowerHudUpdate(view - kAllMapsView);
}

void DrawMapPanes(int view) {
  if (view > kLastTeamView) return;
  if (view == kPlannerView) return MPlannerHudDraw();
  // The base map first: the team overlays are drawn over it.
  PowerHudDraw(0);
  if (view == kAllMapsView) {
    for (int i = 1; i < kPowerPanelCount; ++i) PowerHudDraw(i);
  } else if (view >= kFirstTeamView) {
    PowerHudDraw(view - kAllMapsView);
  }
}

}  // namespace

void LayoutHudPanels(int width, int height) {
  MessageHudLayout(width, height);
  RadarHudLayout(width, height);
  StatusHudLayout(width, height);
  ModsHudLayout(width, height);
  TargetHudLayout(width, height);
  DbgHudLayout(width, height);
  ReticuleHudLayout(width, height);
  MPlannerHudLayout(width, height);
  PowerHudLayout(width, height);
  // The module list shows the local walker again: a display change re-creates it without one.
  TheModsHud().SetNotice(GetPlayerPod());
  // The markers and the help icons, whose places follow the panels'.
  SetHudScreenSize(width, height);
  LoadHudIcons();
}

void HudPanelToScreen(int group, int x, int y, int* sx, int* sy) {
  HudPanel* const panels[] = {&TheMessageHud(), &TheStatusHud(), &TheRadarHud(),
                              &TheModsHud(),    &TheTargetHud(), &TheMPlannerHud()};
  if (group < 0 || group >= int(std::size(panels))) {
    *sx = x;
    *sy = y;
    return;
  }
  panels[group]->ScreenPos(x, y, sx, sy);
}

// The panels' textures live until the renderer shuts down: nothing to free here.
void ReleaseHudPanels() {}

int HudMapView(bool modulePage, int mapDisplay) { return modulePage ? kPlannerView : mapDisplay; }

void DrawHudPanels(bool withWorld) {
  BeginHud2D();
  if (DebugPanelShown) {
    DbgHudUpdate();
    DbgHudDraw();
  }
  MessageHudDraw();
  // The labels are drawn with the objects, whatever view the frame has: they are kept current
  // whenever the HUD is on.
  if (Prefs.huddisplay != 0) RefreshWorldLabels();
  if (Prefs.huddisplay != 0 && withWorld) {
    const bool observer = PlayerObserves();
    TargetHudUpdate();
    TargetHudDraw();
    RadarHudUpdate();
    if (!observer) {
      ModsHudUpdate();
      ReticuleHudUpdate();
      StatusHudUpdate();
    }
    const int view = HudMapView(CommandMenuInModulePage(), Prefs.map_display);
    UpdateMapPanes(view);
    RadarHudDraw();
    if (!observer) {
      ReticuleHudDraw();
      ModsHudDraw();
      StatusHudDraw();
    }
    DrawMapPanes(view);
    TargetMarkerDraw();
    DrawHudIcons();
  }
  EndHud2D();
}
