/*
 * Turns a handle into a function call. SendToObject finds the handle's record, compares serials
 * and passes the record to Deliver, which picks the function from g_handlers by the record's type.
 * The broadcasts walk the handle table themselves and call Deliver with a handle rebuilt for each
 * taken record. The ray tracer and the ground data have no record and are reached through two
 * replaceable pointers. A type's handler has to be registered before messages go to it, or they
 * are answered with 0.
 */
#include "game/object/message_dispatch.h"

#include "game/ai/ground_grid.h"
#include "game/ai/raytrace.h"
#include "game/object/handle_table.h"
#include "inc/startup/fatal_stop.h"

namespace {

// Indexed by the handler type itself; slots 0, 17 and 20 stay null because registration refuses
// those types.
MessageHandler g_handlers[MSG_LAST] = {};
GlobalReceiver g_raytrace = &RaytraceHandleMessage;
GlobalReceiver g_ground = &GroundHandleBroadcast;

bool CanHaveHandler(int32_t type) {
  return type > MSG_NULL && type < MSG_LAST && type != MSG_PROTECT && type != MSG_XENTRY;
}

ObjectMessage MakeMessage(ObjectHandle handle, int32_t code, intptr_t a1, intptr_t a2,
                          intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7,
                          intptr_t a8, intptr_t a9, intptr_t a10) {
  return ObjectMessage{handle, code, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10}};
}

// Delivers to one record (already checked to be live).
intptr_t Deliver(const HandleRecord& record, const ObjectMessage& message) {
  if (!record.object || record.handlerType == MSG_NULL) return 0;
  // Must come before the array access: a record holds its type as a plain number, and one outside
  // 0..23 would index past g_handlers.
  if (!CanHaveHandler(record.handlerType)) {
    LogPrint("Unknown message type!!!\n");
    return 0;
  }
  MessageHandler handler = g_handlers[record.handlerType];
  return handler ? handler(record.object, message) : 0;
}

}  // namespace

bool RegisterMessageHandler(int32_t handlerType, MessageHandler handler, MessageHandler* previous) {
  // A refused type returns before previous is written, so the caller's variable keeps its old
  // value.
  if (!CanHaveHandler(handlerType)) return false;
  if (previous) *previous = g_handlers[handlerType];
  g_handlers[handlerType] = handler;
  return true;
}

MessageHandler MessageHandlerFor(int32_t handlerType) {
  return CanHaveHandler(handlerType) ? g_handlers[handlerType] : nullptr;
}

GlobalReceiver SetRaytraceReceiver(GlobalReceiver receiver) {
  GlobalReceiver old = g_raytrace;
  g_raytrace = receiver;
  return old;
}

GlobalReceiver SetGroundBroadcastReceiver(GlobalReceiver receiver) {
  GlobalReceiver old = g_ground;
  g_ground = receiver;
  return old;
}

intptr_t SendToObject(const ObjectMessage& message) {
  if (message.handle < 0) {
    if (message.handle == kRaytraceHandle) return g_raytrace ? g_raytrace(message) : 0;
    return 0;  // -2 does nothing; no other negative handle names anything
  }
  HandleTable* table = TheHandleTable();
  const HandleRecord* record = table ? table->RecordAt(message.handle) : nullptr;
  // A handle with no serial bits, such as 5, equals the 0 of a free record 5 and gets past this
  // test; Deliver then stops it because a free record's type is MSG_NULL.
  if (!record || record->serial != (message.handle >> 16)) return 0;
  return Deliver(*record, message);
}

intptr_t SendToObject(ObjectHandle handle, int32_t code, intptr_t a1, intptr_t a2, intptr_t a3,
                      intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8,
                      intptr_t a9, intptr_t a10) {
  return SendToObject(MakeMessage(handle, code, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10));
}

intptr_t BroadcastToType(int32_t handlerType, int32_t code, intptr_t a1, intptr_t a2, intptr_t a3,
                         intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8,
                         intptr_t a9, intptr_t a10) {
  HandleTable* table = TheHandleTable();
  if (!table) return 0;
  ObjectMessage message = MakeMessage(0, code, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
  intptr_t first = 0;
  // Each record is read when reached: a handler may free or take records meanwhile.
  for (int32_t i = 0; i < table->count; ++i) {
    const HandleRecord& r = table->records[i];
    if (r.serial == 0 || r.handlerType != handlerType) continue;
    // Rebuilds the handle the receiver is known by: index 5 with serial 3 gives 5 | 196608 =
    // 196613, and 196613 >> 16 is 3 again.
    message.handle = r.ownIndex | (r.serial << 16);
    intptr_t result = Deliver(r, message);
    // A non-zero result is kept but does not end the loop, so the remaining records still get the
    // message.
    if (first == 0) first = result;
  }
  return first;
}

intptr_t BroadcastToAll(int32_t code, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                        intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
                        intptr_t a10) {
  ObjectMessage message = MakeMessage(0, code, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
  if (HandleTable* table = TheHandleTable()) {
    for (int32_t i = 0; i < table->count; ++i) {
      const HandleRecord& r = table->records[i];
      if (r.serial == 0) continue;
      message.handle = r.ownIndex | (r.serial << 16);
      Deliver(r, message);
    }
  }
  message.handle = kRaytraceHandle;
  SendToObject(message);
  message.handle = kNullHandle;
  SendToObject(message);
  // Called directly, as no handle names the ground data; the message still carries kNullHandle
  // here.
  if (g_ground) g_ground(message);
  return 0;
}
