/*
 * Finds the AiObject behind an object id by sending it MSG_RPHYSICS.
 */
#include "game/ai/ai_object.h"

#include "game/object/message_codes.h"
#include "game/object/id_map.h"

AiObject* AiObjectOfId(int32_t id) {
  return reinterpret_cast<AiObject*>(SendToId(id, MSG_RPHYSICS));
}
