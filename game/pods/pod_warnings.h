// The voice warnings of the local walker: fifteen samples with their repeat rules.
#pragma once
#include <cstdint>

void PlayWarning(int32_t n);
void ResetWarnings();
// The HUD icon bits flashed by the last warning and until which tick (for the HUD).
int32_t WarningIconBits();
int32_t WarningIconsUntil();
