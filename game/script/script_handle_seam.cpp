// Mission script object: not built yet (no script takes a handle).
#include "game/script/script_handle_seam.h"

int ScriptHandle = -1;
