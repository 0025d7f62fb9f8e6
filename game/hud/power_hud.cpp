#include "game/hud/power_hud.h"

#include <algorithm>
#include <cstring>

#include "game/ai/ground_grid.h"
#include "game/hud/hud_interface.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/towers/team_power.h"
#include "game/towers/tower_list.h"
#include "inc/config/preferences.h"
#include "inc/math/random.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int kCells = kPowerMapSize * kPowerMapSize;
constexpr int kFont = 7;
constexpr uint32_t kShowAllWalkersFlag = 0x80000000u;
// The power field and the recon picture cover the middle half of the world, 1536 units (two
// ground cells) a pixel.
constexpr int32_t kFieldStep = 1536;
constexpr int32_t kFieldOrigin = -98304;
constexpr int kFirstMapCell = 128;
constexpr int kFirstScanRows = 128;
constexpr int kLaterScanRows = 2;
// Territory cells: 12 x 12 pixels every 14 from (1, 1).
constexpr int kCellPitch = 14;
constexpr int kCellRows = 12;
// The team roster: a quadrant a team, at most 8 lines, labels cut to 60 pixels.
constexpr int kRosterLines = 8;
constexpr int kRosterWidth = 60;

int32_t TowerPowerOfTeam(int32_t x, int32_t z, int32_t team) { return TowerPowerAt(x, z, team, 0, false); }

// Walker moves seen by any panel. A walker's mark is shared by the five panels, so the one that
// sees a move resets the mark and counts it here; every panel repaints its dots for a count it
// has not drawn.
int walkerMoves = 0;

bool ShowAllWalkers() {
  if (LocalTeamIndex == kObserverTeam) return true;
  const PodObject* player = GetPlayerPod();
  return player && (static_cast<uint32_t>(player->statusFlags) & kShowAllWalkersFlag);
}

// Calls f for each walker the maps show: all of them or only the player's.
template <typename F>
void ForEachShownWalker(F f) {
  if (!ShowAllWalkers()) {
    if (PodObject* player = GetPlayerPod()) f(*player);
    return;
  }
  for (PodObject* w = GetFirstPod(); w; w = GetNextPod(w)) f(*w);
}

void NoteWalkerMoves() {
  bool moved = false;
  ForEachShownWalker([&](PodObject& w) {
    if (!w.MovedFromMark()) return;
    w.MarkPosition();
    moved = true;
  });
  if (moved) ++walkerMoves;
}

// The territory flags of a random cell in single-player.
uint8_t RandomCell() {
  switch (quarn::rand() % 16) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    case 5: return 3;
    case 6: return 7;
    case 7: return 15;
    default: return 0;
  }
}

}  // namespace

std::vector<int> TerritoryBandHeights(int bits) {
  switch (bits) {
    case 1: return {12};
    case 2: return {6, 6};
    case 3: return {3, 4, 5};
    case 4: return {2, 3, 3, 4};
    default: return {};
  }
}

void PowerHud::Init(int period, int type) {
  // Entries 0..63 ramp up in the channels the panel type lights: all, red and blue, red,
  // green, blue.
  static constexpr bool kLit[kPowerPanelCount][3] = {
      {true, true, true}, {true, false, true}, {true, false, false}, {false, true, false}, {false, false, true}};
  team = std::clamp(type, 0, kPowerPanelCount - 1);
  uint8_t pal[768] = {};
  for (int i = 0; i <= kPowerLevelMax; ++i)
    SetPaletteEntry(pal, i, kLit[team][0] ? 4 * i : 0, kLit[team][1] ? 4 * i : 0, kLit[team][2] ? 4 * i : 0);
  SetPaletteEntry(pal, kTeamColour0, 255, 60, 255);
  SetPaletteEntry(pal, kTeamColour0 + 1, 255, 60, 60);
  SetPaletteEntry(pal, kTeamColour0 + 2, 60, 255, 60);
  SetPaletteEntry(pal, kTeamColour0 + 3, 160, 160, 255);
  SetPaletteEntry(pal, kPowerYellow, 255, 255, 0);
  SetPaletteEntry(pal, kPowerWhite, 255, 255, 255);
  Create(kPowerMapSize, kPowerMapSize, kPowerMapSize, kPowerMapSize, kPowerMapX, kPowerMapY, pal, period, __FILE__,
         __LINE__);
  powerTotal = scanTotal = 0;
  std::memset(grid, 0, sizeof grid);
  if (!Multiplayer)
    for (uint8_t& cell : grid) cell = RandomCell();
  if (!powerSource) powerSource = TowerPowerOfTeam;
  firstScan = 1;
  scanning = 0;
  forceRedraw = 1;
  drawnMoves = -1;
  painted = false;
  field.reset();
  reconImage.reset();
}

void PowerHud::SetCell(int column, int row, int value) {
  if (column < 0 || column >= kTerritorySide || row < 0 || row >= kTerritorySide) return;
  grid[row * kTerritorySide + column] = static_cast<uint8_t>(value);
  Refresh();
}

void PowerHud::Invalidate() { forceRedraw = 1; }

void PowerHud::Update() {
  const int display = Prefs.map_display;
  if (display == 1 || display == 2) {
    if (!forceRedraw) return;
    forceRedraw = 0;
    return display == 1 ? DrawRoster() : DrawTerritory();
  }
  if (display != 0 && (display < 4 || display > 8)) return;
  NoteWalkerMoves();
  const bool due = forceRedraw || drawnMoves != walkerMoves;
  forceRedraw = 0;
  AdvanceScan(due);
  if (due) DrawMap();
}

void PowerHud::AdvanceScan(bool start) {
  if (team == 0) return;
  if (!scanning) {
    if (!start) return;
    scanning = 1;
    scanRow = kPowerMapSize - 1;
    rowsPerUpdate = firstScan ? kFirstScanRows : kLaterScanRows;
    firstScan = 0;
    scanTotal = 0;
  }
  if (!field) field = std::make_unique<uint8_t[]>(kCells);
  for (int n = 0; n < rowsPerUpdate && scanning; ++n) {
    const int r = scanRow;
    const int32_t z = r * kFieldStep + kFieldOrigin;
    uint8_t* row = &field[r * kPowerMapSize];
    for (int c = 0; c < kPowerMapSize; ++c) {
      const int32_t p = powerSource(c * kFieldStep + kFieldOrigin, z, team - 1) / 8;
      if (p < 0) {
        // Negative power shows as a checker of every other pixel on the odd rows.
        row[c] = (c & 1) && (r & 1) ? static_cast<uint8_t>(std::min(-p, kPowerLevelMax)) : 0;
      } else {
        row[c] = static_cast<uint8_t>(std::min(p, kPowerLevelMax));
        scanTotal += row[c];
      }
    }
    if (r > 0) {
      // The moving scan line on the next row.
      std::memset(&field[(r - 1) * kPowerMapSize], kPowerLevelMax, kPowerMapSize);
      --scanRow;
      continue;
    }
    scanning = 0;
    powerTotal = scanTotal;
    if (team == LocalTeamIndex + 1) SetTeamPower(powerTotal);
  }
}

void PowerHud::BuildRecon() {
  reconImage = std::make_unique<uint8_t[]>(kCells);
  for (int y = 0; y < kPowerMapSize; ++y) {
    for (int x = 0; x < kPowerMapSize; ++x) {
      // Every second cell of the middle half of the ground grid, x across and z down as in
      // the power field drawn over it.
      const int shade = std::min(GroundHeightShade(kFirstMapCell + 2 * x, kFirstMapCell + 2 * y) / 2, kPowerLevelMax);
      reconImage[y * kPowerMapSize + x] = static_cast<uint8_t>(shade == 0 ? 1 : shade);
    }
  }
}

void PowerHud::DrawLabel(const char* text, int colour) {
  const int centre = kPowerMapSize / 2;
  DrawTextCentered(text, centre - 1, 0, 0);
  DrawTextCentered(text, centre + 1, 0, 0);
  DrawTextCentered(text, centre, 1, 0);
  DrawTextCentered(text, centre, 0, colour);
}

void PowerHud::DrawMap() {
  drawnMoves = walkerMoves;
  SetFont(kFont);
  if (!BeginPaint()) return;
  if (team > 0) {
    if (field) CopyPixels(field.get());
    else Clear(0);
  } else {
    if (!reconImage) BuildRecon();
    CopyPixels(reconImage.get());
  }
  static const char* const kTeamLabels[4] = {"Black Team", "Red Team", "Green Team", "Blue Team"};
  const int display = Prefs.map_display;
  if (display == 0) DrawLabel("Recon Map", kPowerWhite);
  else if (display == 4) DrawLabel("PowerMap", kPowerWhite);
  else DrawLabel(kTeamLabels[display - 5], kTeamColour0 - 1 + team);
  const PodObject* player = GetPlayerPod();
  ForEachShownWalker([&](PodObject& w) {
    const int walkerTeam = w.TeamIndex();
    if (&w != player && (walkerTeam < 0 || walkerTeam > 3)) return;
    const int colour = &w == player ? kPowerWhite : kTeamColour0 + walkerTeam;
    int32_t cx = w.position.x, cz = w.position.z;
    GroundWorldToCell(cx, cz);
    // On the map's scale: two cells a pixel from the first map cell.
    const int px = (cx - kFirstMapCell) >> 1, py = (cz - kFirstMapCell) >> 1;
    PutPixel(px, py, colour);
    PutPixel(px - 1, py, colour);
    PutPixel(px + 1, py, colour);
    PutPixel(px, py - 1, colour);
    PutPixel(px, py + 1, colour);
  });
  if (EndPaint()) painted = true;
}

void PowerHud::DrawRoster() {
  SetFont(kFont);
  if (!BeginPaint()) return;
  Clear(1);
  int counts[4] = {};
  char label[256];
  for (PodObject* w = GetFirstPod(); w; w = GetNextPod(w)) {
    const int t = w->GetLabelAndTeam(label, sizeof label);
    if (t >= 0 && counts[t] < kRosterLines) ++counts[t];
  }
  int lines[4] = {};
  const PodObject* player = GetPlayerPod();
  for (PodObject* w = GetFirstPod(); w; w = GetNextPod(w)) {
    const int t = w->GetLabelAndTeam(label, sizeof label);
    if (t < 0 || lines[t] >= kRosterLines) continue;
    canvas.FitText(label, kRosterWidth);
    const int lineHeight = counts[t] == 7 ? 9 : counts[t] == 8 ? 8 : 10;
    const int x0 = t >= 2 ? kPowerMapSize / 2 : 0;
    const int y = (t & 1 ? kPowerMapSize / 2 : 0) + lines[t] * lineHeight;
    DrawText(label, x0, y, kTeamColour0 + t);
    if (w == player) DrawText(label, x0 + 1, y, kTeamColour0 + t);  // bold
    ++lines[t];
  }
  if (EndPaint()) painted = true;
}

void PowerHud::DrawTerritory() {
  SetFont(kFont);
  if (!BeginPaint()) return;
  Clear(0);
  for (int r = 0; r < kTerritorySide; ++r) {
    for (int c = 0; c < kTerritorySide; ++c) {
      const int flags = grid[r * kTerritorySide + c] & 0xF;
      if (!flags) continue;
      const std::vector<int> bands = TerritoryBandHeights(__builtin_popcount(flags));
      const int x0 = 1 + kCellPitch * c;
      int y = 1 + kCellPitch * r;
      size_t band = 0;
      for (int bit = 0; bit < 4; ++bit) {
        if (!(flags & (1 << bit))) continue;
        FillRect(x0, y, x0 + kCellRows - 1, y + bands[band] - 1, kTeamColour0 + bit);
        y += bands[band++];
      }
    }
  }
  DrawLabel("Territory", kPowerWhite);
  if (EndPaint()) painted = true;
}

void PowerHud::Draw() {
  uint32_t colour = 0xFFFFFFFFu;
  if (team == 0) {
    const int display = Prefs.map_display;
    colour = display == 0 || display == 1 ? 0x7FFFFFFFu : display == 2 ? 0xFFA0A0A0u : 0xFF202020u;
  }
  HudPanel::Draw(colour);
}

PowerHud& ThePowerHud(int index) {
  static PowerHud panels[kPowerPanelCount];
  return panels[std::clamp(index, 0, kPowerPanelCount - 1)];
}

namespace {
bool PanelIndex(int index) { return index >= 0 && index < kPowerPanelCount; }
}  // namespace

void PowerHudInit(int period, int index) {
  if (PanelIndex(index)) ThePowerHud(index).Init(period, index);
}
void PowerHudUpdate(int index) {
  if (!PanelIndex(index)) return;
  PowerHud& panel = ThePowerHud(index);
  if (panel.NeedsUpdate()) panel.Update();
}
// A map the frame has not updated yet shows nothing rather than its unpainted texture.
void PowerHudDraw(int index) {
  if (PanelIndex(index) && ThePowerHud(index).painted) ThePowerHud(index).Draw();
}
void PowerHudInvalidate(int index) {
  if (PanelIndex(index)) ThePowerHud(index).Refresh();
}
// The server's territory cells are the base map's.
void PowerHudSetCell(int x, int y, int value) { ThePowerHud(0).SetCell(x, y, value); }
void PowerHudLayout(int width, int height) {
  for (int i = 0; i < kPowerPanelCount; ++i) ThePowerHud(i).ScaleToScreen(width, height);
}
