// The front end's root gadget: it owns the screens and switches between them by state number.
// Exactly one screen is current; GoToScreen tears it down and builds the next, and screens that
// return somewhere are told the state they came from.
#pragma once
#include "DazeVezuv/root_gadget.h"

class Smacker;

class QuarnRoot : public RootGadget {
 public:
  // The screen states.
  enum : int {
    kFirstMovie = 1,
    kSecondMovie = 2,
    kAfterMovies = 3,
    kMainScreen = 4,
    kMissionControl = 5,
    kChooseClan = 6,
    kModuleShop = 7,
    kArming = 8,
    kLoadSave = 9,
    kToMissionControl = 10,
    kToBriefing = 11,
    kBriefing = 12,
    kSelectCity = 13,
    kMissionList = 16,
    kOptions = 17,
    kSkirmish = 18,
    kDebriefing = 19,
  };

  QuarnRoot();

  void Tick(uint32_t ms) override;
  // Every click anywhere redraws the whole screen.
  void MouseDown(int x, int y, int button) override;
  // Draws the gadget into the rectangle, then fills it with grey.
  virtual void DrawBackground(const GadRect& rect);

  void GoToScreen(int state);

  int PreviousState() const { return m_previousState; }
  int CurrentState() const { return m_currentState; }
  int StateAfterMovie() const { return m_stateAfterMovie; }

 private:
  void TearDown(int state);
  void Build(int state);
  void StartMovie(const char* file, int next);
  // Adds the screen as the last child and marks it dirty; false (nothing added) for null.
  bool Present(Gadget* screen);

  int m_previousState = 0;
  int m_currentState = 0;
  int m_stateAfterMovie = 0;
  Gadget* m_mainScreen = nullptr;
  Gadget* m_missionControl = nullptr;
  Gadget* m_chooseClan = nullptr;
  Gadget* m_arming = nullptr;
  Gadget* m_loadSave = nullptr;
  Gadget* m_moduleShop = nullptr;
  Gadget* m_options = nullptr;
  Gadget* m_briefing = nullptr;
  Gadget* m_debriefing = nullptr;
  Gadget* m_skirmish = nullptr;
  Smacker* m_movie = nullptr;
  Gadget* m_selectCity = nullptr;
};
