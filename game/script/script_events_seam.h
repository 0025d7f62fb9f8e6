// Events the game sends to the running mission script.
#pragma once

// An event with a value (the script's command-menu entries).
void ScriptSendEvent(int code);
// The end event; the script is then marked finished (state 2).
void ScriptEndMission();
