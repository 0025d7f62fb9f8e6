// The AI's console words under their former name, until every includer names ai_console.h.
#pragma once
#include "game/ai/ai_console.h"
