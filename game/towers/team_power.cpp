/*
 * Holds one power total: the last value set, 0 before that.
 */
#include "game/towers/team_power.h"

namespace {
int32_t teamPower = 0;
}  // namespace

void SetTeamPower(int32_t total) { teamPower = total; }
int32_t TeamPower() { return teamPower; }
