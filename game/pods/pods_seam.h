// The local walker and the robots as the console reaches them.
#pragma once
#include <cstdint>

#include "game/math/vec3i.h"

// The local walker's position and team; false when there is none.
bool PlayerPodPosition(Vec3i* position, int32_t* team);
// The local walker's object id, -1 when there is none.
int32_t PlayerPodId();
// The module kinds in the local walker's ten bays (0 for an empty or flagged bay).
bool PlayerPodBayKinds(int32_t kinds[10]);
// Turns the local walker into a walker model (E_POD_MK1..E_POD_MK4).
void SetPlayerPodModel(int32_t modelKind);
// Objects of random kinds on a 5 x 5 grid around the local walker.
void SpawnTestObjects();
// A fire-control pass over every active robot.
void RobotFireControlPass();
// Every robot's bays emptied and refilled at random.
void RandomizeAllLoadouts();
