/*
 * Hands out numbered handles for objects from a fixed pool of records linked in a free list.
 * CreateHandleTable has to run first; without a table an allocation ends in the fatal stop and no
 * handle is live. A handle holds the record index in its low 16 bits and a serial above them, and
 * it stays live only while the record keeps that serial.
 */
#include "game/object/handle_table.h"

#include "inc/startup/fatal_stop.h"

namespace {
std::unique_ptr<HandleTable> g_table;
int32_t g_nextSerial = 1;
}  // namespace

void HandleTable::BuildFreeList() {
  freeHead = count > 0 ? &records[0] : nullptr;
  for (int32_t i = 0; i < count; ++i) records[i].nextFree = i + 1 < count ? &records[i + 1] : nullptr;
}

HandleRecord* HandleTable::RecordAt(ObjectHandle handle) const {
  if (handle < 0) return nullptr;
  int32_t index = handle & 0xFFFF;
  return index < count ? &records[index] : nullptr;
}

void CreateHandleTable() {
  g_table = std::make_unique<HandleTable>();
  g_table->count = kHandleCount;
  g_table->records = std::make_unique<HandleRecord[]>(kHandleCount);
  g_table->BuildFreeList();
  for (int32_t i = 0; i < kHandleCount; ++i) {
    HandleRecord& r = g_table->records[i];
    r.ownIndex = i;
    r.serial = 0;
    r.handlerType = 0;
    r.object = nullptr;
  }
  g_nextSerial = 1;
}

void FreeHandleTable() { g_table.reset(); }

HandleTable* TheHandleTable() { return g_table.get(); }

ObjectHandle AllocHandle(int32_t handlerType, void* object) {
  HandleRecord* r = g_table ? g_table->freeHead : nullptr;
  if (!r) {
    FatalShutdown("failed to allocate message");
    return -1;  // names nothing: messages to it return null
  }
  g_table->freeHead = r->nextFree;
  r->nextFree = nullptr;
  r->handlerType = handlerType;
  r->object = object;
  r->serial = g_nextSerial;
  // Wraps to 1 and not 0, because serial 0 marks a free record.
  g_nextSerial = g_nextSerial == kMaxHandleSerial ? 1 : g_nextSerial + 1;
  // Index 5 with serial 3 gives 0x00030005.
  return r->ownIndex | (r->serial << 16);
}

bool IsLiveHandle(ObjectHandle handle) {
  HandleRecord* r = g_table ? g_table->RecordAt(handle) : nullptr;
  return r && r->serial != 0 && r->serial == (handle >> 16);
}

void FreeHandle(ObjectHandle handle) {
  // Only the holder of the current serial may give the record back: a stale handle freeing
  // a record that another object has taken since would cut that object off.
  if (!IsLiveHandle(handle)) return;
  HandleRecord* r = g_table->RecordAt(handle);
  r->serial = 0;
  r->handlerType = 0;
  r->object = nullptr;
  r->nextFree = g_table->freeHead;
  // The record goes to the head and is the next one reused, under a later serial that tells it
  // from the handle freed here.
  g_table->freeHead = r;
}
