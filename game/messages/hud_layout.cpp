/*
 * Builds the HUD anew from a fixed table when the screen size changes. The components are created
 * first and laid out second, and only then are the command menu's lines and the walkers' labels
 * put back on them.
 */
#include "game/messages/hud_layout.h"

#include "game/hud/command_menu.h"
#include "game/messages/game_hud.h"
#include "game/pods/pod_manager.h"

namespace {

struct Component {
  const char* name;
  int period;  // ticks between refreshes
  // Tells components of the same name apart: the five power panels are 0 to 4.
  int index;
};
constexpr Component kComponents[] = {
    {"radar", 8, 0},    {"status", 30, 0}, {"modules", 0, 0}, {"reticule", 0, 0},
    {"planner", 0, 0},  {"message", 0, 0}, {"target", 30, 0}, {"debug", 1, 0},
    {"power", 60, 0},   {"power", 60, 1},  {"power", 60, 2},  {"power", 60, 3},
    {"power", 60, 4},
};

bool started = false;

}  // namespace

void ResetHudForScreen(int width, int height) {
  if (!started) {
    started = true;
    return;
  }
  for (const Component& c : kComponents) Hud().InitComponent(c.name, c.period, c.index);
  LayoutHud(width, height);
  CommandMenuShowAgain();  // the new message panel starts without the menu's lines
  RestorePodLabels();
}

void LayoutHud(int width, int height) { Hud().Layout(width, height); }
