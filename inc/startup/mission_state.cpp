/*
 * Defines the start-up state with the values that hold until the program sets its own.
 */
#include "inc/startup/mission_state.h"

unsigned char StartupDone = 0;
int Multiplayer = 0;
int MapType = 7;
char MapName[256] = "";
char ScriptLibrary[256] = "";
int PlayerTeam = 0;
char ServerHost[256] = "";
int ServerPort = 0;
char ConnectKey[256] = "";
int TimerEnabled = 1;
char PendingMapName[256] = "";
int MissionLoaded = 0;
