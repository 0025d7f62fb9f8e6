// Angle tables, visibility entries and the mesh-load scale, as start-up and the world step call them.
#pragma once

void InitSinCosTables();
void CreateVisList(int entries);
void UpdateVisEntries();
void SetMeshLoadScale(float scale);
