/*
 * Forwards the game's HUD requests to the panels through one replaceable interface. Hud returns
 * the installed implementation, which is the panel one until SetGameHud puts another in its place.
 * The panel object holds no data of its own; its methods hand the work to panel functions, and
 * InitComponent picks the function by the component's name.
 */
#include "game/messages/game_hud.h"

#include <cstring>

#include "game/hud/hud_frame.h"
#include "game/hud/hud_interface.h"
#include "game/hud/message_hud.h"

namespace {

struct ComponentInit {
  const char* name;
  void (*init)(int period);
};
// The components by the names the layout table uses; the power maps take an index too.
constexpr ComponentInit kComponents[] = {
    {"radar", RadarHudInit},         {"status", StatusHudInit},   {"modules", ModsHudInit},
    {"reticule", ReticuleHudInit},   {"planner", MPlannerHudInit}, {"message", MessageHudInit},
    {"target", TargetHudInit},       {"debug", DbgHudInit},
};

// The program's HUD: every call goes to its panel.
class PanelHud : public GameHud {
 public:
  void AddLine(const char* text) override { MessageHudAddLine(text); }
  void SetLine(int n, const char* text) override { MessageHudSetLine(n, text); }
  bool SetTypedLine(const char* text) override { return TheMessageHud().SetTypedLine(text); }
  void MenuEvent(int id, const char* text, int index, const char* text2, int value) override {
    MessageHudMenuEvent(id, text, index, text2, value);
  }
  void SetPage(const char* text) override { MessageHudSetPage(text); }
  void RedrawMaps() override {
    for (int i = 0; i < 5; ++i) PowerHudInvalidate(i);
  }
  void SetModsNotice(PodObject* view) override { ModsHudSetNotice(view); }
  void ShowIcons(int bits, int ticks) override { ShowHudIcons(bits, ticks); }
  // Only the sign counts: +3 moves one range up, and 0 moves down like -1.
  void StepRadarRange(int step) override { step > 0 ? RadarHudNextRange() : RadarHudPrevRange(); }
  void StepPlannerZoom(int step) override { step > 0 ? MPlannerHudScaleUp() : MPlannerHudScaleDown(); }
  void ResetPlannerView() override { MPlannerHudResetView(); }
  void SetPowerCell(int x, int y, int value) override { PowerHudSetCell(x, y, value); }
  void SetTargetMarker(int id) override { TargetMarkerSetObject(id); }
  // The :: reaches the free function; without it the method would call itself without end.
  int CommandMenuPage() override { return ::CommandMenuPage(); }
  void CloseMenuPage() override { CommandMenuClosePage(); }
  int AddScriptItem(const char* text, int value) override { return CommandMenuAddScriptItem(text, value); }
  void RemoveScriptItem(int id) override { CommandMenuRemoveScriptItem(id); }
  void InitComponent(const char* name, int period, int index) override {
    // Must stay outside the table, whose function type takes a period alone. The other components
    // ignore index, and an unknown name does nothing.
    if (std::strcmp(name, "power") == 0) return PowerHudInit(period, index);
    for (const ComponentInit& c : kComponents)
      if (std::strcmp(name, c.name) == 0) return c.init(period);
  }
  void Layout(int width, int height) override { LayoutHudPanels(width, height); }
  void TestMarker(int x, int y, int z) override { DrawTestMarker(x, y, z); }
};

PanelHud panels;
GameHud* current = &panels;

}  // namespace

GameHud& Hud() { return *current; }
// The pointer is kept without ownership, so an installed HUD must outlive its use and be taken
// out, by passing null, before it is destroyed.
void SetGameHud(GameHud* hud) { current = hud ? hud : &panels; }
