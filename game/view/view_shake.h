// The view shake: for a while the camera's position and angles get random offsets.
#pragma once
#include <cstdint>

// Starts a shake of `duration` ticks; ignored while one runs.
void StartShake(int32_t duration, int32_t amplitude1, int32_t amplitude2);
// While a shake runs: three position offsets within +-amplitude1/2 and two angle offsets
// within +-amplitude2/2; all five are 0 once it has run its time (it then stops).
void ShakeOffsets(int32_t* x, int32_t* y, int32_t* z, int32_t* angle1, int32_t* angle2);
void SetShakeAmplitudes(int32_t amplitude1, int32_t amplitude2);
bool ShakeRunning();
