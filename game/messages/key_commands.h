// The one-key game commands (the command menu's keys) and the debug keys (keys no menu took).
// A key code is a character code with the modifier bits of the key queue.
#pragma once

constexpr int kKeyShiftBit = 0x10000;

// Runs the command of the key; 0 when it took the key, else the key.
int GameKeyCommand(int key);
// Runs the debug key's action, if the key has one.
void DebugKeyCommand(int key);

// The world-step pause ended by the resume keys.
extern int WorldStepResume;
// The debug counter stepped by '{' and '}' in god mode.
extern int DebugCounter;
// The next ticks-per-step value of the cycle 4, 2, 16 (any other value goes back to 4).
int NextTicksPerStep(int ticksPerStep);
