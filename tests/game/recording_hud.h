// A HUD that records every call as a short text, installed for the length of a test.
#pragma once
#include <string>
#include <vector>

#include "game/messages/game_hud.h"

// Keeps a text log of what game code asks of the HUD, so a test can compare the wording and order
// of the calls. An instance is the game's HUD from its construction to its destruction. The
// recording overrides turn their arguments into text and pass it through Note into calls, in order
// of arrival. Questions are answered from fields the test may set beforehand.
class RecordingHud : public GameHud {
 public:
  RecordingHud() { SetGameHud(this); }
  // Clears the HUD and does not bring back an earlier one, so two recorders must not overlap.
  ~RecordingHud() override { SetGameHud(nullptr); }

  std::vector<std::string> calls;
  int page = 0;
  int nextScriptItem = 1062;

  void Note(const std::string& s) { calls.push_back(s); }
  // A std::string may not be built from a null pointer, so a null text is logged as "(none)".
  static std::string Text(const char* t) { return t ? t : "(none)"; }

  void AddLine(const char* text) override { Note("line " + Text(text)); }
  void SetLine(int n, const char* text) override { Note("set " + std::to_string(n) + " " + Text(text)); }
  bool SetTypedLine(const char* text) override {
    Note("typed " + Text(text));
    return false;
  }
  // The unnamed fourth argument is left out of the log.
  void MenuEvent(int id, const char* text, int index, const char*, int value) override {
    Note("menu " + std::to_string(id) + " " + Text(text) + " " + std::to_string(index) + " " + std::to_string(value));
  }
  void SetPage(const char* text) override { Note("page " + Text(text)); }
  void RedrawMaps() override { Note("redraw maps"); }
  void SetModsNotice(PodObject* view) override { Note(view ? "notice walker" : "notice none"); }
  void ShowIcons(int bits, int ticks) override { Note("icons " + std::to_string(bits) + " " + std::to_string(ticks)); }
  void StepRadarRange(int step) override { Note("radar " + std::to_string(step)); }
  void StepPlannerZoom(int step) override { Note("planner " + std::to_string(step)); }
  void ResetPlannerView() override { Note("planner reset"); }
  void SetPowerCell(int x, int y, int value) override {
    Note("power cell " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(value));
  }
  void SetTargetMarker(int id) override { Note("marker " + std::to_string(id)); }
  // Answered from page without a log entry.
  int CommandMenuPage() override { return page; }
  void CloseMenuPage() override { Note("close page"); }
  int AddScriptItem(const char* text, int value) override {
    Note("add item " + Text(text) + " " + std::to_string(value));
    // Ids run upward from nextScriptItem: the first item gets 1062, the second 1063.
    return nextScriptItem++;
  }
  void RemoveScriptItem(int id) override { Note("remove item " + std::to_string(id)); }
  void InitComponent(const char* name, int period, int index) override {
    Note(std::string("init ") + name + " " + std::to_string(period) + " " + std::to_string(index));
  }
  void Layout(int width, int height) override { Note("layout " + std::to_string(width) + "x" + std::to_string(height)); }
  void TestMarker(int x, int y, int z) override {
    Note("test marker " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
  }
};
