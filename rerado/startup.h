// Start-up, mission load and shutdown of the mission program, its log operation and its one
// fatal stop.
#pragma once
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

class MissionScript;

extern MissionScript* Script;

// Archives, preferences, game values, game.cfg lines, tables and the command line; returns the
// command line's token count.
int StartupArchivesAndConfig(const char* commandLine);
void AppLoad(const char* commandLine);
void StartSubsystems();
void StopSubsystems();
int Appstart(const char* mapName);
int FinishAppload(const char* mapName);
void AppShutdown();
void UnloadMission();

// The fatal stop's shutdown of the renderer and the game (FatalShutdown runs it).
void ShutdownAfterFatalStop();

// The display name of a map number ("CITY%d" outside 1..23).
const char* MapDisplayName(int mapType, char* buffer, int size);
