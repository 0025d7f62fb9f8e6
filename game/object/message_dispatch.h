// Delivery of object messages: synchronous, inside the sender's call, to the handler of the
// receiving record's handler type. Receivers of each handler type plug in their handler with
// RegisterMessageHandler at start-up; the dispatcher itself never changes for a new type.
#pragma once
#include <cstdint>

#include "game/object/message_codes.h"
#include "game/object/object_message.h"

// Installs the handler for one handler type (1..23 except the receiver-less 17 and 20) and
// returns the one it replaces; null removes it. False for a type that cannot have one.
bool RegisterMessageHandler(int32_t handlerType, MessageHandler handler,
                            MessageHandler* previous = nullptr);
MessageHandler MessageHandlerFor(int32_t handlerType);

// Receivers reached without a handle record: the ray tracer (handle -3 and every
// BroadcastToAll) and the ground data (BroadcastToAll only). They start as the terrain
// analysis' own receivers; a replacement (for a test) returns the previous one.
using GlobalReceiver = intptr_t (*)(const ObjectMessage& message);
GlobalReceiver SetRaytraceReceiver(GlobalReceiver receiver);
GlobalReceiver SetGroundBroadcastReceiver(GlobalReceiver receiver);

// The handler's result; null for a stale, free or empty handle, an unknown negative handle,
// handle -2, or a handler type without a handler.
intptr_t SendToObject(const ObjectMessage& message);
intptr_t SendToObject(ObjectHandle handle, int32_t code, intptr_t a1 = kNoArg,
                      intptr_t a2 = kNoArg, intptr_t a3 = kNoArg, intptr_t a4 = kNoArg,
                      intptr_t a5 = kNoArg, intptr_t a6 = kNoArg, intptr_t a7 = kNoArg,
                      intptr_t a8 = kNoArg, intptr_t a9 = kNoArg, intptr_t a10 = kNoArg);

// To every taken record of one handler type, in index order; the first non-null result.
intptr_t BroadcastToType(int32_t handlerType, int32_t code, intptr_t a1 = kNoArg,
                         intptr_t a2 = kNoArg, intptr_t a3 = kNoArg, intptr_t a4 = kNoArg,
                         intptr_t a5 = kNoArg, intptr_t a6 = kNoArg, intptr_t a7 = kNoArg,
                         intptr_t a8 = kNoArg, intptr_t a9 = kNoArg, intptr_t a10 = kNoArg);

// To every taken record in index order, then to the ray tracer, handle -2 and the ground
// data; results are ignored and 0 returned.
intptr_t BroadcastToAll(int32_t code, intptr_t a1 = kNoArg, intptr_t a2 = kNoArg,
                        intptr_t a3 = kNoArg, intptr_t a4 = kNoArg, intptr_t a5 = kNoArg,
                        intptr_t a6 = kNoArg, intptr_t a7 = kNoArg, intptr_t a8 = kNoArg,
                        intptr_t a9 = kNoArg, intptr_t a10 = kNoArg);
