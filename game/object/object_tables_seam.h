// Object handles and the id registry, as start-up and shutdown call them.
#pragma once

void CreateHandleTable();
void FreeHandleTable();
void CreateIdMap();
void FreeIdMap();
