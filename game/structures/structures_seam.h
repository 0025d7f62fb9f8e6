// Destructible structures, as mission load and the frame loop call them.
#pragma once

void BuildStructureManager();
void DrawStructures();
