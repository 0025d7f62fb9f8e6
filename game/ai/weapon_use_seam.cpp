/*
 * Defines the threshold recompute as a call that does nothing.
 */
#include "game/ai/weapon_use_seam.h"

void ComputeWeaponUseThresholds() {}
