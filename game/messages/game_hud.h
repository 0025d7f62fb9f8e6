// What the game's messages, keys and camera ask of the HUD: one interface, so that the calls go
// to the HUD's panels in the program and to a recording HUD in tests.
#pragma once

class PodObject;

class GameHud {
 public:
  virtual ~GameHud() = default;
  // The message panel: a line added to its ring, line n set, the typed line (null hides it;
  // true when the line had to be cut to fit), a menu event, the panel's page title and a debug
  // row.
  virtual void AddLine(const char* text) = 0;
  virtual void SetLine(int n, const char* text) = 0;
  virtual bool SetTypedLine(const char* text) = 0;
  virtual void MenuEvent(int id, const char* text, int index, const char* text2, int value) = 0;
  virtual void SetPage(const char* text) = 0;
  // The five team and power maps redrawn.
  virtual void RedrawMaps() = 0;
  // The module panel's notice.
  virtual void SetModsNotice(PodObject* view) = 0;
  // HUD icon bits on for a number of ticks.
  virtual void ShowIcons(int bits, int ticks) = 0;
  // Radar range one step up (+1) or down (-1); mission-planner zoom in (+1) or out (-1).
  virtual void StepRadarRange(int step) = 0;
  virtual void StepPlannerZoom(int step) = 0;
  virtual void ResetPlannerView() = 0;
  // Cell (x, y) of the 9 x 9 power map, each 0..8.
  virtual void SetPowerCell(int x, int y, int value) = 0;
  // The target marker follows the object with this id; -1 removes it.
  virtual void SetTargetMarker(int id) = 0;
  // The command menu: its open page, closing it, the script's entries (id 1062.. or 0).
  virtual int CommandMenuPage() = 0;
  virtual void CloseMenuPage() = 0;
  virtual int AddScriptItem(const char* text, int value) = 0;
  virtual void RemoveScriptItem(int id) = 0;
  // HUD components (re)created with their refresh periods; the layout for a screen size.
  virtual void InitComponent(const char* name, int period, int index) = 0;
  virtual void Layout(int width, int height) = 0;
  // A white test marker at a world point.
  virtual void TestMarker(int x, int y, int z) = 0;
};

// The HUD the game calls: the program's panels unless a test installed its own (null restores
// the panels).
GameHud& Hud();
void SetGameHud(GameHud* hud);

// The command menu's main page.
constexpr int kMainCommandPage = 1001;
