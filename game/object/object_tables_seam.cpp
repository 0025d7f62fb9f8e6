// The handle table and the id registry are not built yet: nothing is made or freed.
#include "game/object/object_tables_seam.h"

void CreateHandleTable() {}
void FreeHandleTable() {}
void CreateIdMap() {}
void FreeIdMap() {}
