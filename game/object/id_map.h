// Mission-wide object ids (the numbers scripts, the network and the HUD use) mapped to handles.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

struct IdRecord {
  int32_t id = 0;
  ObjectHandle handle = 0;
};

constexpr int32_t kFirstAutomaticId = 100;
constexpr int32_t kDefaultIdRangeEnd = 20000;

void CreateIdMap();
void FreeIdMap();

// id <= 0 takes the next automatic id. An id already present keeps its first handle.
// Returns the id used.
int32_t RegisterId(int32_t id, ObjectHandle handle);
// Number of entries removed (0 or 1).
int32_t UnregisterId(int32_t id);
// The record of an id, or null (logged) when it is unknown.
IdRecord* LookupId(int32_t id);
// Whether an object holds the id (nothing logged).
bool IdHeld(int32_t id);
int32_t IdCount();
// The next automatic id and the end of the id range (kept, not enforced).
void SetNextObjectId(int32_t nextId, int32_t rangeEnd);
int32_t NextObjectId();
int32_t ObjectIdRangeEnd();

// SendToObject to the handle of an id; 0 without sending when the id is unknown. A destroy
// message is counted in the mission statistics (a1 = destroyer) before delivery.
intptr_t SendToId(int32_t id, int32_t code, intptr_t a1 = kNoArg, intptr_t a2 = kNoArg,
                  intptr_t a3 = kNoArg, intptr_t a4 = kNoArg, intptr_t a5 = kNoArg,
                  intptr_t a6 = kNoArg, intptr_t a7 = kNoArg, intptr_t a8 = kNoArg,
                  intptr_t a9 = kNoArg, intptr_t a10 = kNoArg);

// Damage to an object by id: sent to the server in network play, counted otherwise; then the
// object gets MSG_DAMAGE (attacker, kind, amount, a4, a5). Nothing for an unknown id.
void DamageById(int32_t id, int32_t attackerId, int32_t damageKind, int32_t amount, intptr_t a4,
                intptr_t a5, int32_t networkValue);
