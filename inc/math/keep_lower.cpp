/*
 * Swaps in lower values; a fresh record holds 0, so only negatives lower it.
 */
#include "inc/math/keep_lower.h"

int32_t KeepLower(LowestValue* record, int32_t* value) {
  const int32_t old = record->minimum;
  if (*value < old) {
    record->minimum = *value;
    *value = old;
  }
  return old;
}
