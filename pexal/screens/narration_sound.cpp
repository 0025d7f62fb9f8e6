/*
 * Keeps a plain pointer to the sound object in use, so a replacement must outlive its use.
 */
#include "pexal/screens/narration_sound.h"

namespace {
NarrationSound g_module;
NarrationSound* g_current = &g_module;
}  // namespace

NarrationSound& TheNarrationSound() { return *g_current; }
void SetNarrationSound(NarrationSound* sound) { g_current = sound ? sound : &g_module; }
