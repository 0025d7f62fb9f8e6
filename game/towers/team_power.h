// The local team's power, as the team power map sums it over the towers' power field.
#pragma once
#include <cstdint>

// Nothing in the game reads the team's power yet: the total is only kept.
void SetTeamPower(int32_t total);
int32_t TeamPower();
