// The frame loop and the game clock: one RunFrame per pass of the window loop draws a frame,
// then advances the clock and runs one world step per 4 ticks (at most 32 ticks a frame).
#pragma once
#include <atomic>

#include "rerado/frame_rate_meter.h"

// Bumped by the 8 ms timer thread (or by 8 a frame without the timer); read once a frame.
extern std::atomic<int> RawTickCounter;
extern int GameClock;
extern int LastTickSeen;
extern int TicksPerStep;
extern int StepPhase;
extern int FrameState;  // 2 = show the logo, 1 = finish the load, 0 = running
extern int QuitFlag;
extern int GameOverTime;
extern int SecondMark;
extern int HalfMinuteCount;
extern int LastSendTime;
extern int AmbientSoundTime;
extern int AmbientSoundPeriod;
extern int ProfileCaptureTime;
extern unsigned char StatisticsShown;
extern unsigned char SceneLogRequest;
extern int FrameCounter;
// World steps run so far.
extern long StepWorldCount;
extern FrameRateMeter FrameRate;

// Debug switches toggled by console words and keys.
extern int WorldDrawOn;
extern int ObjectDrawOn;
extern int WireFrameWorld;
extern int CollisionGridDrawOn;
extern int AiPointDrawOn;
extern int WorldStepPaused;

// Draws one frame and runs the ticks; nonzero ends the program.
int RunFrame();
void RunTicks();
void StepWorld();
int GetGameTime(int* ticksPerSecondOut);
// The timer callback: one tick.
void TimerTick();
void StartTickTimer();
void StopTickTimer();
void EndOfFrameChecks();
void DrawStatistics();
void DrawHud(bool withWorld);

// Back to the state of a fresh process (tests).
void ResetFrameLoop();
