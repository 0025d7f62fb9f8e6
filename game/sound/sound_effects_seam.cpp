// Positional sound effects: not built yet (nothing is heard).
#include "game/sound/sound_effects_seam.h"

void PlaySoundAt(int32_t, int32_t, int32_t, int32_t) {}
