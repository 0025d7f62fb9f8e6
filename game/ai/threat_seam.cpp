/*
 * Keeps the watcher's settings as they are given; no ray, range query or report starts here.
 */
#include "game/ai/threat_seam.h"

Threat::Threat(AiObject* owner, int32_t rangeParameter, int32_t secondParameter,
               uint32_t searchFlags, IdMemory* ignore)
    : owner_(owner),
      rangeParameter_(rangeParameter),
      secondParameter_(secondParameter),
      searchFlags_(searchFlags),
      ignore_(ignore) {}
