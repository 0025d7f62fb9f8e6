// The AI's interface under its former name, until every includer names ai_interface.h.
#pragma once
#include "game/ai/ai_interface.h"
