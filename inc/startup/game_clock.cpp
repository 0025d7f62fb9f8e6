/*
 * Defines the clock and frame state with their start values; GetGameTime only reads the copied
 * clock, so its answer holds still between updates.
 */
#include "inc/startup/game_clock.h"

std::atomic<int> RawTickCounter{0};
int GameClock = 0;
int LastTickSeen = 0;
int TicksPerStep = 4;
int StepPhase = 0;
int FrameState = 2;
int QuitFlag = 0;
int GameOverTime = 0;
int SecondMark = 0;
int HalfMinuteCount = 0;
int LastSendTime = 0;
int AmbientSoundTime = 0;
int AmbientSoundPeriod = 480;
int ProfileCaptureTime = 0;
unsigned char StatisticsShown = 0;
unsigned char SceneLogRequest = 0;
int FrameCounter = 0;
int AnimationPhase = 0;

int WorldDrawOn = 1;
int ObjectDrawOn = 1;
int WireFrameWorld = 0;
int CollisionGridDrawOn = 0;
int AiPointDrawOn = 0;
int WorldStepPaused = 0;

int GetGameTime(int* ticksPerSecondOut) {
  if (ticksPerSecondOut) *ticksPerSecondOut = 120;
  return GameClock;
}

// Relaxed order suffices for a bare count; it orders no other memory for the reader.
void TimerTick() { RawTickCounter.fetch_add(1, std::memory_order_relaxed); }
