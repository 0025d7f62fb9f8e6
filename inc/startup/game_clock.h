// The game clock and the frame state every part of the game reads: the timer thread bumps the
// raw counter; the frame loop copies it into GameClock once a frame, after drawing, so every
// reader sees one time within a frame.
#pragma once
#include <atomic>

// Bumped by the 8 ms timer thread (or by 8 a frame without the timer); read once a frame.
extern std::atomic<int> RawTickCounter;
extern int GameClock;
extern int LastTickSeen;
extern int TicksPerStep;   // ticks per world step: 4 (the '_' key cycles 4, 2, 16)
extern int StepPhase;
extern int FrameState;     // 2 = show the logo, 1 = finish the load, 0 = running
extern int QuitFlag;
extern int GameOverTime;   // clock value at which the program quits; 0 = none
extern int SecondMark;
extern int HalfMinuteCount;
extern int LastSendTime;
extern int AmbientSoundTime;
extern int AmbientSoundPeriod;
extern int ProfileCaptureTime;  // clock value at which the profiler report is written; 0 = none
extern unsigned char StatisticsShown;
extern unsigned char SceneLogRequest;
extern int FrameCounter;
// 0..15..1: a 30-frame counter folded, for animations that swing back and forth.
extern int AnimationPhase;

// Debug switches toggled by console words and keys.
extern int WorldDrawOn;
extern int ObjectDrawOn;
extern int WireFrameWorld;
extern int CollisionGridDrawOn;
extern int AiPointDrawOn;
extern int WorldStepPaused;

// The clock; writes 120 (ticks per game second) when the pointer is given.
int GetGameTime(int* ticksPerSecondOut);
// The timer callback: one tick, no lock.
void TimerTick();
