/*
 * Holds the installed AI world and falls back to the default when null.
 */
#include "game/ai/ai_world.h"

namespace {
AiWorld g_defaultWorld;
AiWorld* g_world = nullptr;
}  // namespace

AiWorld& TheAiWorld() { return g_world ? *g_world : g_defaultWorld; }

AiWorld* SetAiWorld(AiWorld* world) {
  AiWorld* previous = g_world;
  g_world = world;
  return previous;
}
