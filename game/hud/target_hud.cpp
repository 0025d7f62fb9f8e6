/*
 * Shows the player walker's values as text and plays a queue of bonus awards through the same
 * area. A repaint reads a fresh copy of the values, writes the weight line and, in network play,
 * either the summary or the award at the front of the queue. The timer moves on after the
 * painting, so a change of award shows at the next repaint. Awards enter through AddScore, and
 * Init empties the queue, so it must come before the mission's first award.
 */
#include "game/hud/target_hud.h"

#include <cstdio>

#include "game/hud/hud_interface.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "gfont/hud_canvas.h"
#include "inc/startup/mission_state.h"
#include "obj3d/image_file.h"
#include "platform/win32/clock.h"

namespace {

constexpr int kPanelSize = 128;
constexpr int kPictureHalf = 64;  // summary picture on top, bonus picture below
constexpr int kPictureRow = 20;   // the panel row the picture half is copied to
// Values end at kValueX and labels begin at kLabelX, which leaves an 11-pixel gap and 62 pixels
// for a label.
constexpr int kValueX = 55;
constexpr int kLabelX = 66;
constexpr int kTextColour = 16, kBrightColour = 18;
constexpr int kTextBufferSize = 128;

}  // namespace

void ScoreEntry::Assign(int newPoints, int newRate, const char* newName, int newCredits) {
  points = newPoints;
  rate = newRate;
  credits = newCredits;
  // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
  name = newName ? newName : "";
}

// Rate and credits are both tenths, hence the division by 100. Points 50, rate 15 and credits 10
// give 7500 / 100 = 75. The product is formed in 64 bits so that it does not overflow an int
// before the division.
int ScoreEntry::Total() const { return static_cast<int>(int64_t{rate} * credits * points / 100); }

TargetHudValues ReadTargetHudValues() {
  TargetHudValues v;
  const PodObject* pod = GetPlayerPod();
  if (!pod) return v;
  v.weight = pod->totalWeight;
  // The bounty on a walker is the value its label box shows (in network play).
  v.bounty = pod->label.value;
  // The server's four score values: score, territory, threat and credits (tenths).
  v.score = pod->score;
  v.territory = pod->scoreValues[0];
  v.threat = pod->scoreValues[1];
  v.credits = pod->scoreValues[2];
  return v;
}

// Threat and credits in tenths call for a division by 100, and 60 / 100 reduces to 6 / 10. Threat
// 15, credits 20 and territory 3 give 5400 / 10 = 540, which is 1.5 x 2.0 x 3 x 60.
long PointsPerMinute(const TargetHudValues& v) {
  return static_cast<long>(int64_t{v.threat} * v.credits * v.territory * 6 / 10);
}

int WallClockSeconds() { return static_cast<int>(platform::GetClock().NowMs() / 1000); }

void TargetHud::Init(int period) {
  uint8_t pal[768];
  // This green ramp with its few special entries is the fallback; a usable network picture
  // replaces it with its own palette, which has to happen before Create receives pal.
  for (int i = 0; i < 256; ++i) SetPaletteEntry(pal, i, 0, i, 0);
  SetPaletteEntry(pal, 18, 255, 255, 255);
  SetPaletteEntry(pal, 249, 90, 90, 90);
  SetPaletteEntry(pal, 250, 255, 255, 0);
  image.reset();
  hasBackground = false;
  if (Multiplayer) {
    ImageFile picture("mpscore.pcx", false);
    // Both halves are copied 128 wide from a 128-wide picture; any other size is not used.
    if (picture.pixels && picture.width == kPanelSize && picture.height >= 2 * kPictureHalf) {
      picture.GetPalette(pal);
      image = std::move(picture.pixels);
      hasBackground = true;
    }
  }
  Create(kPanelSize, kPanelSize, kPanelSize, kPanelSize, 500, 150, pal, period, __FILE__, __LINE__);
  Refresh();
  fontNumber = 9;
  bonusQueue.clear();
  bonusTimer = -1;
  lastBonus = -1;
  // A bonus queued before the first update keeps its 15 seconds.
  lastTime = WallClockSeconds();
}

// The text is first cut to x pixels, so that its start, x minus its width, does not fall left of
// the panel. Widths depend on the current font, which Update selects before painting.
void TargetHud::DrawValue(long v, int x, int y, int colour) {
  char text[kTextBufferSize];
  std::snprintf(text, sizeof text, "%ld", v);
  FitHudText(text, x);
  DrawText(text, x - TextWidth(text), y, colour);
}

// Negating in unsigned arithmetic also handles the smallest long, whose positive counterpart does
// not fit in a long. For -123 the magnitude splits into 12 and 3, giving "-12.3".
std::string TenthsText(long tenths) {
  char text[kTextBufferSize];
  // The sign goes in front: "%ld.%0*ld" of v / 10 and v % 10 would write -5 as "0.-5".
  const unsigned long magnitude = tenths < 0 ? 0ul - static_cast<unsigned long>(tenths) : static_cast<unsigned long>(tenths);
  std::snprintf(text, sizeof text, "%s%lu.%0*lu", tenths < 0 ? "-" : "", magnitude / 10, 1, magnitude % 10);
  return text;
}

void TargetHud::DrawDecimal(long tenths, int x, int y, int colour) {
  char text[kTextBufferSize];
  std::snprintf(text, sizeof text, "%s", TenthsText(tenths).c_str());
  FitHudText(text, x);
  DrawText(text, x - TextWidth(text), y, colour);
}

void TargetHud::DrawLabel(const char* text, int x, int y, int colour) {
  char cut[kTextBufferSize];
  // FitHudText shortens the text in place, so it needs a writable copy; callers pass string
  // literals and an award's name.
  std::snprintf(cut, sizeof cut, "%s", text);
  FitHudText(cut, kPanelSize - x);
  DrawText(cut, x, y, colour);
}

void TargetHud::DrawSummary(const TargetHudValues& v) {
  // The 64 rows land on panel rows 20 to 83, below the weight and bounty lines at 0 and 10.
  if (hasBackground) BlitRect(image.get(), kPanelSize, kPictureHalf, kPanelSize, 0, 0, 0, kPictureRow);
  DrawValue(v.territory, kValueX, 21, kTextColour);
  DrawLabel("Territory", kLabelX, 21, kTextColour);
  DrawDecimal(v.threat, kValueX, 33, kTextColour);
  DrawLabel("Threat", kLabelX, 33, kTextColour);
  DrawDecimal(v.credits, kValueX, 45, kTextColour);
  DrawLabel("Credits", kLabelX, 45, kTextColour);
  DrawValue(PointsPerMinute(v), kValueX, 59, kBrightColour);
  DrawLabel("Points/Min", kLabelX, 59, kBrightColour);
  DrawValue(v.score, kValueX, 71, kBrightColour);
  DrawLabel("Score", kLabelX, 71, kBrightColour);
}

void TargetHud::DrawBonus(const ScoreEntry& e) {
  if (hasBackground) BlitRect(image.get(), kPanelSize, kPictureHalf, kPanelSize, 0, kPictureHalf, 0, kPictureRow);
  DrawValue(e.points, kValueX, 35, kTextColour);
  DrawLabel("Bonus", kLabelX, 35, kTextColour);
  DrawDecimal(e.rate, kValueX, 47, kTextColour);
  DrawLabel(e.name.c_str(), kLabelX, 47, kTextColour);
  DrawDecimal(e.credits, kValueX, 59, kTextColour);
  DrawLabel("Credits", kLabelX, 59, kTextColour);
  DrawValue(e.Total(), kValueX, 73, kBrightColour);
  DrawLabel("Total", kLabelX, 73, kBrightColour);
}

void TargetHud::Update() {
  SetFont(fontNumber);
  if (BeginPaint()) {
    Clear(0);
    const TargetHudValues v = ReadTargetHudValues();
    char line[kTextBufferSize];
    // The count returned here is where the bonus text is appended; a weight line is far shorter
    // than the buffer, so line + n stays inside it.
    int n = std::snprintf(line, sizeof line, "Weight:% 4ld", static_cast<long>(v.weight));
    if (Multiplayer && lastBonus != -1)
      std::snprintf(line + n, sizeof line - n, "  Last Bonus:% 5ld", static_cast<long>(lastBonus));
    DrawLabel(line, 4, 0, kBrightColour);
    if (Multiplayer) {
      std::snprintf(line, sizeof line, "Bounty:% 5ld", static_cast<long>(v.bounty));
      DrawLabel(line, 4, 10, kBrightColour);
      if (bonusQueue.empty()) DrawSummary(v);
      else DrawBonus(bonusQueue.front());
    }
    EndPaint();
  }
  // This runs even when BeginPaint fails, so awards keep expiring while nothing can be painted.
  AdvanceBonusTimer();
}

void TargetHud::AdvanceBonusTimer() {
  const int now = WallClockSeconds();
  if (bonusTimer != -1 && now != lastTime) {
    bonusTimer -= now - lastTime;
    // An award stays while the count is at 0 and leaves once it is below. One call retires at most
    // one award: if 40 seconds pass with 15 left, the count is -25, the front award goes, and the
    // next one still gets its full 15.
    if (bonusTimer < 0) {
      if (!bonusQueue.empty()) {
        lastBonus = bonusQueue.front().Total();
        bonusQueue.pop_front();
      }
      bonusTimer = bonusQueue.empty() ? -1 : kBonusSeconds;
    }
  }
  lastTime = now;
}

void TargetHud::Draw() { HudPanel::Draw(0x7FFFFFFFu); }

void TargetHud::AddScore(const ScoreEntry& entry) {
  // Later awards must not restart the count, or a steady stream of them would hold the front one
  // in place.
  if (bonusQueue.empty()) bonusTimer = kBonusSeconds;
  bonusQueue.push_back(entry);
}

TargetHud& TheTargetHud() {
  static TargetHud panel;
  return panel;
}

void TargetHudInit(int period) { TheTargetHud().Init(period); }
void TargetHudUpdate() {
  TargetHud& panel = TheTargetHud();
  if (panel.NeedsUpdate()) panel.Update();
}
void TargetHudDraw() { TheTargetHud().Draw(); }
void TargetHudLayout(int width, int height) { TheTargetHud().ScaleToScreen(width, height); }
void TargetHudAddScore(int points, int rate, const char* name) {
  // The award's credits are 1.0, so its total is the points times the rate the server announced.
  ScoreEntry entry;
  entry.Assign(points, rate, name, 10);
  TheTargetHud().AddScore(entry);
}
