// The mission script's object handle, kept where the game's objects address the script.
#pragma once

// -1 while no script is loaded.
extern int ScriptHandle;
