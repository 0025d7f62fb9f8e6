// The status panel: the picture "status.pcx" at the bottom centre of the screen, whose gauges
// light up by colour remapping. The picture is painted with gauge segments in reserved palette
// index ranges; each repaint builds a 256-entry remap table from the player walker's
// percentages and copies the picture through it.
#pragma once
#include <cstdint>

#include "gfont/hud_panel.h"

// The identity table with every gauge range mapped to its last entry (all gauges dark).
void BuildStatusBaseTable(uint8_t table[256]);
// One gauge of n entries at base (percent clamped to 0..100): solid fills from the left, a
// marker lights one entry.
void FillGauge(uint8_t table[256], int base, int n, int percent, bool solid);
// The two-value bar over entries 161..175 for two percentages of one maximum (each clamped).
void FillTwoValueBar(uint8_t table[256], int a, int b);

// The percentages the gauges show.
struct StatusGauges {
  int towerPower[4] = {};  // teams 0..3 at the walker, 0..100
  int power = 0;
  int barA = 0, barB = 0;
  int groupA[4] = {};  // the gauges at 88, 104, 120, 136
  int groupB[4] = {};  // at 80, 96, 112, 128
};
// The whole remap table for a set of percentages.
void BuildStatusRemap(const StatusGauges& gauges, uint8_t table[256]);

class StatusHud : public HudPanel {
 public:
  // Loads "status.pcx" and creates the panel; without the picture the panel stays uncreated.
  void Init(int refreshPeriod);
  void Update() override;
  void Draw() override;
  using HudPanel::Draw;
  // Places the panel for a screen size: centred on the bottom edge, as at 640 x 480.
  void Layout(int screenWidth, int screenHeight);

  int imageWidth = 0;
  int imageHeight = 0;
};

// The game's status panel.
StatusHud& TheStatusHud();

// The player walker's gauges: tower power at its position and its status view.
StatusGauges ReadStatusGauges();
