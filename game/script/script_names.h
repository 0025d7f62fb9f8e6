// The report name of each event and request code.
#pragma once
#include <cstdint>

// The name of an event or request code; "UNKNOWN EVENT TYPE" for a code without one. Most
// names carry a leading blank, as the reports print them.
const char* ScriptRequestName(int32_t code);
