// The debug panel: a developer's inspector drawn while the debug-panel switch is on. It shows
// the player walker's position and, for the player's current target, its identity, movement
// values and the state of its unit AI (awareness, fire control, engagement, motion, path
// following, path search, behaviour and the last script command).
#pragma once
#include <string>
#include <vector>

#include "gfont/hud_panel.h"

class AICORE;
class GameObject;

// One text of the panel at (x, y) in panel pixels.
struct DbgHudLine {
  int x = 0;
  int y = 0;
  std::string text;
};

// The texts for the player walker and the current target (PlayerTargetId), in drawing order.
std::vector<DbgHudLine> BuildDbgHudLines();
// The unit AI of a world object (walkers, hover tanks, base defences, transports); null when
// it has none.
AICORE* AiCoreOfObject(GameObject* object);

class DbgHud : public HudPanel {
 public:
  // Green palette, the 256 x 256 texture at (384, 150).
  void Init(int refreshPeriod);
  void Update() override;
  using HudPanel::Draw;
  void Draw() override;
  void SetFontNumber(int n) { fontNumber = n; }

  int fontNumber = 4;
};

// The mission's debug panel.
DbgHud& TheDbgHud();
