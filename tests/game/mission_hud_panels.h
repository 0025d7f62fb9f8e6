// The HUD panels made as mission load makes them, each with its refresh period, for the tests
// and benchmarks that draw the mission's HUD.
#pragma once
#include "game/hud/hud_interface.h"

namespace hudtest {

inline void InitMissionHudPanels() {
  RadarHudInit(8);
  StatusHudInit(30);
  ModsHudInit(0);
  ReticuleHudInit(0);
  MPlannerHudInit(8);
  MessageHudInit(0);
  TargetHudInit(30);
  DbgHudInit(1);
  for (int i = 0; i < 5; ++i) PowerHudInit(60, i);
}

}  // namespace hudtest
