// The collision grid, as mission load, the frame loop and unload call it.
#pragma once

void CreateCollisionGrid();
void FreeCollisionGrid();
void DrawCollisionVolumes();
