// The frame loop and the game clock: one RunFrame per pass of the window loop draws a frame,
// then advances the clock and runs one world step per 4 ticks (at most 32 ticks a frame).
#pragma once
#include "inc/startup/game_clock.h"
#include "rerado/frame_rate_meter.h"

class Transform;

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

// The test control QUARN_CAMERA=x,y,z,heading,pitch: a fixed camera ahead of every other
// camera rule. False (and the camera left to those rules) when unset or not five numbers.
bool ReadTestCamera(const char* text);
// The camera the frame is drawn from.
const Transform& FrameCamera();
// The view set-up of the 3D library from a camera: origin, world-to-view matrix.
void SetViewFromCamera(const Transform& camera);

// Back to the state of a fresh process (tests).
void ResetFrameLoop();
