// A record that keeps the lowest value it was shown; the higher of the two is handed back.
#pragma once
#include <cstdint>

struct LowestValue {
  int32_t minimum = 0;
};

// When *value is below the record's minimum, the minimum becomes *value and the old minimum is
// written back into *value. Returns the old minimum.
int32_t KeepLower(LowestValue* record, int32_t* value);
