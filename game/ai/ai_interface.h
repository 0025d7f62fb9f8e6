// The interface of the unit AI and terrain analysis to the mission core: what start-up, the
// frame loop and shutdown call.
#pragma once

#include "game/ai/ai_points.h"
#include "game/ai/ground_grid.h"
#include "game/ai/search_agent.h"
#include "game/ai/raytrace.h"
#include "game/ai/threat.h"

struct MeshModel;

void LoadAltFile(const char* mapBase);
void PvsLoad(const char* mapBase, MeshModel* model);
void PvsAssignVisibility(int x, int y, int z);
void DrawEditPaths();
void DrawAiPaths();
struct NavNode;
// Draws one navigation circle, highlighted or not.
void DrawNavNode(const NavNode& node, bool highlighted);
// The two visibility-grid parameters (initially 256 and 256).
void SetVisibilityGridParameters(int a, int b);
