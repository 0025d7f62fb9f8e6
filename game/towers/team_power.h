// The local team's power, as the team power map sums it over the towers' power field and hands
// it to the game core, which keeps it.
#pragma once
#include <cstdint>

void SetTeamPower(int32_t total);
int32_t TeamPower();
