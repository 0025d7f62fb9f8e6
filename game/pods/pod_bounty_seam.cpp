/*
 * Answers a bounty of 0 without looking at the id.
 */
#include "game/pods/pod_bounty_seam.h"

int32_t PodBounty(int32_t) { return 0; }
