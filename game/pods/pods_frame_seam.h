// Walkers, robots and the local player, as mission load and the frame loop call them.
#pragma once

void DrawAllPods();
void TickAllPods();
void InitRobotManager();
void SetPlayerId(int playerId);
void SendOwnState();
