// The HUD's interface under its former name, until every includer names hud_interface.h.
#pragma once
#include "game/hud/hud_interface.h"
