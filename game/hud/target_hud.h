// The target panel: a 128 x 128 panel on the right of the screen with the player walker's
// weight; in network play also its bounty, a summary of territory, threat, credits, points a
// minute and score over the "mpscore.pcx" picture, and the bonus awards the server sends, each
// shown for 15 seconds of wall-clock time, one after another.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "gfont/hud_panel.h"

// One bonus award. Rate and credits are in tenths.
struct ScoreEntry {
  int points = 0;
  int rate = 0;
  int credits = 0;
  std::string name;

  void Assign(int newPoints, int newRate, const char* newName, int newCredits);
  // rate x credits x points / 100, multiplied in that order.
  int Total() const;
};

// The player walker's values the panel shows (threat and credits in tenths).
struct TargetHudValues {
  int weight = 0;
  int bounty = 0;
  int territory = 0;
  int threat = 0;
  int credits = 0;
  int score = 0;
};
// The local walker's values; all 0 without one.
TargetHudValues ReadTargetHudValues();
// threat x credits x territory x 6 / 10.
long PointsPerMinute(const TargetHudValues& values);

constexpr int kBonusSeconds = 15;

class TargetHud : public HudPanel {
 public:
  // Palette, in network play "mpscore.pcx" as the background, the texture at (500, 150), the
  // bonus queue emptied.
  void Init(int refreshPeriod);
  // Paints, then advances the bonus timer on the wall clock.
  void Update() override;
  using HudPanel::Draw;
  void Draw() override;
  void SetFontNumber(int n) { fontNumber = n; }
  // Queues a copy of the award; the first of an empty queue starts its 15 seconds.
  void AddScore(const ScoreEntry& entry);

  int fontNumber = 9;
  bool hasBackground = false;  // "mpscore.pcx" loaded (its pixels in image)
  std::deque<ScoreEntry> bonusQueue;
  int bonusTimer = -1;  // seconds left of the front award; -1 when none is shown
  int lastTime = 0;     // wall-clock second of the last update
  int lastBonus = -1;   // total of the last award shown

 private:
  // Right-aligned so that the text ends at x.
  void DrawValue(long v, int x, int y, int colour);
  // Tenths as "whole.tenth", right-aligned at x.
  void DrawDecimal(long tenths, int x, int y, int colour);
  // Cut to the panel's right edge, starting at x.
  void DrawLabel(const char* text, int x, int y, int colour);
  void DrawSummary(const TargetHudValues& values);
  void DrawBonus(const ScoreEntry& entry);
  void AdvanceBonusTimer();
};

// Tenths as "whole.tenth" (123 -> "12.3", 5 -> "0.5"); a negative value keeps its sign in front.
std::string TenthsText(long tenths);

// The wall clock in whole seconds (the platform clock, injectable in tests).
int WallClockSeconds();

// The mission's target panel.
TargetHud& TheTargetHud();
