// The power and team maps: five 128 x 128 panels in the lower right corner, chosen by the
// map_display preference. Panel 0 is the base map (the recon picture of the ground, the team
// roster or the 9 x 9 territory grid, with the walkers as dots); panels 1..4 each show one
// team's tower power field in the team's colour, drawn over the base map.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gfont/hud_panel.h"

constexpr int kPowerPanelCount = 5;
constexpr int kPowerMapSize = 128;
constexpr int kPowerMapX = 502;
constexpr int kPowerMapY = 342;
constexpr int kTerritorySide = 9;
// Palette entries written over the ramp 0..63: the four team colours, yellow and white.
constexpr int kTeamColour0 = 240;
constexpr int kPowerYellow = 250;
constexpr int kPowerWhite = 251;
constexpr int kPowerLevelMax = 63;

// The tower power at a world point for a team (the towers' power field, no base power).
using TowerPowerSource = int32_t (*)(int32_t x, int32_t z, int32_t team);

// The rows, from the top, of the coloured bands that a territory cell with `bits` team bits is
// cut into (1..4 bits; 12 rows in all).
std::vector<int> TerritoryBandHeights(int bits);

class PowerHud : public HudPanel {
 public:
  // Palette, texture at (502, 342), cleared totals and grid (random cells in single-player),
  // the first scan whole and a redraw due.
  void Init(int refreshPeriod, int type);
  void Update() override;
  // Panels 1..4 opaque; panel 0 by map_display (dim under the team overlays).
  void Draw() override;
  using HudPanel::Draw;
  // Cell (column, row), each 0..8, of the territory grid; others are ignored.
  void SetCell(int column, int row, int value);
  // A redraw at the next update (Refresh calls it too).
  void Invalidate();
  void OnRefresh() override { Invalidate(); }

  // One update's rows of the power scan (starting a scan when none runs and start is set).
  void AdvanceScan(bool start);

  uint8_t forceRedraw = 0;
  uint8_t firstScan = 1;
  uint8_t scanning = 0;
  int scanRow = 127;
  int rowsPerUpdate = 128;
  int team = 0;  // the panel index: 0 the base map, 1..4 the power field of team 0..3
  int powerTotal = 0;
  int scanTotal = 0;
  uint8_t grid[kTerritorySide * kTerritorySide] = {};
  std::unique_ptr<uint8_t[]> field;       // 128 x 128 power levels, made at the first scan
  std::unique_ptr<uint8_t[]> reconImage;  // 128 x 128 shades, made at the first recon repaint
  TowerPowerSource powerSource = nullptr;  // the tower list's unless a test puts its own
  int drawnMoves = -1;  // the walker-move count at this panel's last map repaint
  bool painted = false;  // repainted since Init: before that the texture holds no map

 private:
  void DrawRoster();
  void DrawTerritory();
  void DrawMap();
  void DrawLabel(const char* text, int colour);
  void BuildRecon();
};

// Panel 0..4 of the mission.
PowerHud& ThePowerHud(int index);
