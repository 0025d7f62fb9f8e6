/*
 * Turns the player walker's percentages into a gauge picture without repainting any artwork. When
 * the panel wants an update, the percentages are read, a remap table is built from them, and the
 * stored picture is copied through that table into the texture. The shared panel behind
 * TheStatusHud needs a successful Init first, because Update returns at once while no picture is
 * held.
 */
#include "game/hud/status_hud.h"

#include <algorithm>
#include <cstring>

#include "game/pods/pod_manager.h"
#include "game/towers/tower_list.h"
#include "obj3d/image_file.h"
#include "obj3d/render_backend.h"

namespace {

constexpr int kBigGaugeBases[4] = {16, 32, 48, 64};
constexpr int kSmallGaugeBasesA[4] = {88, 104, 120, 136};
constexpr int kSmallGaugeBasesB[4] = {80, 96, 112, 128};
constexpr int kPowerGaugeBase = 144;
constexpr int kPanelSize = 256;

int Clamp100(int v) { return std::clamp(v, 0, 100); }

void SetRange(uint8_t table[256], int first, int last, int value) {
  for (int i = first; i <= last; ++i) table[i] = static_cast<uint8_t>(value);
}

}  // namespace

void BuildStatusBaseTable(uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  SetRange(table, 144, 159, 159);
  SetRange(table, 160, 175, 175);
  for (int base : kBigGaugeBases) SetRange(table, base, base + 15, base + 15);
  for (int base : kSmallGaugeBasesA) SetRange(table, base, base + 7, base + 7);
  for (int base : kSmallGaugeBasesB) SetRange(table, base, base + 7, base + 7);
}

// The percentage becomes a step count c between 0 and n * (n - 1) - 1. The final - 1 keeps c / n
// at n - 2 or below, so writes stop at base + n - 1. For n = 16 and 50 percent, c is 119: the
// solid form maps entries base + 1 to base + 8 onto base + 7, and the rest of the range onto base.
void FillGauge(uint8_t table[256], int base, int n, int percent, bool solid) {
  const int c = Clamp100(percent) * (n * (n - 1) - 1) / 100;
  if (solid) {
    const int d = c / n;
    int level = c / (n - 1);
    // At 1 percent with n = 16, c is 2 and 2 / 15 gives level 0, which would look the same as an
    // empty gauge.
    if (c > 0 && level < 1) level = 1;
    SetRange(table, base + 1, base + 1 + d, base + level);
    if (d + 2 < n) SetRange(table, base + d + 2, base + n - 1, base);
  } else {
    // Entries below this one are not written and keep their base table value, so the table must
    // start as a copy of that table.
    table[base + 1 + c / n] = static_cast<uint8_t>(base + c % n);
    if (c / n + 2 < n) SetRange(table, base + c / n + 2, base + n - 1, base);
  }
}

void FillTwoValueBar(uint8_t table[256], int a, int b) {
  // Both values may come from the network: clamped like the gauges' percentages.
  const int A = Clamp100(a) * 239 / 100, B = Clamp100(b) * 239 / 100;
  const int sa = A / 16, sb = B / 16;
  // For a = 100 and b = 50, sa is 14 and sb is 7: entries 161 to 167 become 254, 168 becomes 252,
  // and 169 to 175 become 253. The last range then starts past its end, and SetRange writes
  // nothing.
  if (B < A) {
    SetRange(table, 161, 160 + sb, 254);
    table[161 + sb] = 252;
    SetRange(table, 162 + sb, 161 + sa, 253);
    SetRange(table, 162 + sa, 175, 160);
  } else {
    const int d = (B - A) / 16;
    SetRange(table, 161, 160 + d, sb);
    SetRange(table, 161 + d, 161 + sb, 254);
    SetRange(table, 162 + sb, 175, 160);
  }
}

void BuildStatusRemap(const StatusGauges& g, uint8_t table[256]) {
  static uint8_t base[256];
  static bool built = false;
  if (!built) {
    BuildStatusBaseTable(base);
    built = true;
  }
  // The copy has to precede the fills, since they leave some entries alone, such as the one at
  // each gauge's own base.
  std::memcpy(table, base, 256);
  for (int t = 0; t < 4; ++t) FillGauge(table, kBigGaugeBases[t], 16, g.towerPower[t], false);
  FillGauge(table, kPowerGaugeBase, 16, g.power, true);
  FillTwoValueBar(table, g.barA, g.barB);
  for (int i = 0; i < 4; ++i) {
    FillGauge(table, kSmallGaugeBasesA[i], 8, g.groupA[i], true);
    FillGauge(table, kSmallGaugeBasesB[i], 8, g.groupB[i], true);
  }
}

StatusGauges ReadStatusGauges() {
  StatusGauges g;
  PodStatusView view;
  // A failed read returns the default zeros, so the gauges are drawn empty.
  if (!view.Read(PlayerPodId(), true)) return g;
  TeamPowerAt(view.position.x, view.position.z, g.towerPower);
  g.power = view.capacitorPercent;
  g.barA = view.energyPercent;
  g.barB = view.sparePercent;
  for (int q = 0; q < 4; ++q) {
    g.groupA[q] = view.hullPercent[q];
    g.groupB[q] = view.shieldPercent[q];
  }
  return g;
}

void StatusHud::Init(int period) {
  // Dropping the old picture before loading means a failed load leaves image null, which is what
  // Update tests.
  image.reset();
  imageWidth = imageHeight = 0;
  ImageFile picture("status.pcx", false);
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return;
  image = std::move(picture.pixels);
  imageWidth = picture.width;
  imageHeight = picture.height;
  if (!Create(kPanelSize, kPanelSize, kPanelSize, kPanelSize, 320 - imageWidth / 2, 479 - imageHeight,
              picture.palette, period, __FILE__, __LINE__))
    return;
  height = std::min(imageHeight, kPanelSize);
  Refresh();
}

void StatusHud::Update() {
  if (!image || !BeginPaint()) return;
  uint8_t table[256];
  BuildStatusRemap(ReadStatusGauges(), table);
  // The copy is cut to the 256 x 256 texture.
  CopyPixelsRemap(image.get(), table, imageWidth, imageHeight);
  EndPaint();
}

void StatusHud::Draw() {
  const uint32_t colour = ActiveRenderBackend().TextureMode() == 6 ? 0x1FFFFFFFu : 0xF0FFFFFFu;
  DrawClipped(colour, height);
}

StatusHud& TheStatusHud() {
  static StatusHud panel;
  return panel;
}

void StatusHudInit(int period) { TheStatusHud().Init(period); }
void StatusHudUpdate() {
  StatusHud& panel = TheStatusHud();
  if (panel.NeedsUpdate()) panel.Update();
}
void StatusHudDraw() { TheStatusHud().Draw(); }
void StatusHud::Layout(int screenWidth, int screenHeight) {
  ScaleToScreen(screenWidth, screenHeight);
  // Scaled like the other panels it would float above the bottom: its texture is taller than
  // what it shows.
  x = screenWidth / 2 - imageWidth / 2;
  // The larger y is the lower place on the screen. With 480 lines and a height of 100 the limit is
  // 379, the same row Init computes.
  y = std::max(y, screenHeight - 1 - height);
}

void StatusHudLayout(int width, int height) { TheStatusHud().Layout(width, height); }
