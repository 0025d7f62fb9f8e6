/*
 * Counts each message and keeps its code, always answering 0.
 */
#include "game/ai/engage_seam.h"

intptr_t Engage::HandleMessage(const ObjectMessage& message) {
  ++messagesSeen_;
  lastMessageCode_ = message.code;
  return 0;
}
