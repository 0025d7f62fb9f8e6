#include "game/ai/engage_seam.h"
