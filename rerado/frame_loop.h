// The frame loop and the game clock: one RunFrame per pass of the window loop draws a frame,
// then advances the clock and runs one world step per 4 ticks (at most 32 ticks a frame).
#pragma once
#include "game/startup/game_clock.h"
#include "rerado/frame_rate_meter.h"

// World steps run so far.
extern long StepWorldCount;
extern FrameRateMeter FrameRate;

// Draws one frame and runs the ticks; nonzero ends the program.
int RunFrame();
void RunTicks();
void StepWorld();
void StartTickTimer();
void StopTickTimer();
void EndOfFrameChecks();
void DrawStatistics();
void DrawHud(bool withWorld);

// Back to the state of a fresh process (tests).
void ResetFrameLoop();
