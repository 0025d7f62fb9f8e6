// The pools of world objects, as mission load, the frame loop and unload call them.
#pragma once

void CreateEntityPools();
void FreeEntityPools();
void UpdateEntities();
void DrawEntities();
void UpdateEntityTransforms();
