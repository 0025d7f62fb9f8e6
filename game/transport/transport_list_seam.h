// The transport-request list, as mission load and unload call it.
#pragma once

void CreateTransportList();
void FreeTransportList();
