// Walkers and robots: not built yet (there is no local walker and there are no robots).
#include "game/pods/pods_seam.h"

bool PlayerPodPosition(Vec3i*, int32_t*) { return false; }
int32_t PlayerPodId() { return -1; }
bool PlayerPodBayKinds(int32_t*) { return false; }
void SetPlayerPodModel(int32_t) {}
void SpawnTestObjects() {}
void RobotFireControlPass() {}
void RandomizeAllLoadouts() {}
