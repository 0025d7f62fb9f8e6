// Walkers and robots are not built yet: none exists, is stepped or drawn.
#include "game/pods/pods_frame_seam.h"

void DrawAllPods() {}
void TickAllPods() {}
void InitRobotManager() {}
void SetPlayerId(int) {}
void SendOwnState() {}
