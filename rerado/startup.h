// Start-up, mission load and shutdown of the mission program, its log operation and its one
// fatal stop.
#pragma once

class MissionScript;

extern unsigned char StartupDone;
extern int Multiplayer;
extern int MapType;
extern char MapName[256];
extern char ScriptLibrary[256];
extern int PlayerTeam;
extern char ServerHost[256];
extern int ServerPort;
extern char ConnectKey[256];
extern int TimerEnabled;
extern char PendingMapName[256];
extern int MissionLoaded;
extern unsigned char FatalStopDone;
extern MissionScript* Script;

// The program's log: every load step passes its line here; nothing is printed.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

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

// The one fatal stop: once only (a second call returns 0 at once). Prints "SHUTDOWN: " and the
// message to stderr, shuts the renderer and the game down and ends the process with code 1.
int FatalShutdown(const char* message);

// The display name of a map number ("CITY%d" outside 1..23).
const char* MapDisplayName(int mapType, char* buffer, int size);
