// The text of a ReradoX result code, as the front end shows it when the device survey fails.
#pragma once
#include <cstdint>

#include "platform/rerado/rerado_types.h"

// The table's text for the code; for a code outside the table "Unrecognized ReradoX error=%X"
// in one static buffer, which the next unknown code overwrites.
const char* DDErrorText(HRESULT code);

// The rows, for tests: their count and the code and text of row i.
struct DDErrorRow {
  uint32_t code;
  const char* text;
};
int DDErrorRowCount();
const DDErrorRow& DDErrorRowAt(int i);
