// The mission program's process-wide start-up state, read by every part of the game.
#pragma once

extern unsigned char StartupDone;  // StartupArchivesAndConfig has run
extern int Multiplayer;            // 1 in network play, 0 in single-player
extern int MapType;                // map (city) number
extern char MapName[256];          // display name of the map
extern char ScriptLibrary[256];    // mission script and its archive ("CITY" for the default)
extern int PlayerTeam;
extern char ServerHost[256];
extern int ServerPort;
extern char ConnectKey[256];
extern int TimerEnabled;           // 0 with notimer: the frame loop advances the clock itself
extern char PendingMapName[256];   // "CITY%d", kept for the second half of the load
extern int MissionLoaded;          // the per-frame tick work runs only while set
