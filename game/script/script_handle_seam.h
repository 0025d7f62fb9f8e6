// The mission script's object handle, kept as the global script handle.
#pragma once

// -1 while no script is loaded.
extern int ScriptHandle;
