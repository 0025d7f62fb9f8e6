#include "game/ai/ai_points.h"

#include <string>

#include "game/ai/nav_graph.h"

namespace {
std::string g_mapName;  // the map whose points were asked for last
}  // namespace

bool LoadAiPoints(const char* mapBase) {
  g_mapName = mapBase ? mapBase : "";
  int32_t count = 0;
  return TheNavGraph().Load(g_mapName.c_str(), &count);
}

const char* AiPointsMapName() { return g_mapName.c_str(); }
