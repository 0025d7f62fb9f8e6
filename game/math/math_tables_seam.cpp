// The maths tables and visibility entries are not built yet: nothing is filled.
#include "game/math/math_tables_seam.h"

void InitSinCosTables() {}
void CreateVisList(int) {}
void UpdateVisEntries() {}
void SetMeshLoadScale(float) {}
