#include "game/object/id_map.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>

#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/perf/perf_counters.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

// The map's tree nodes, drawn from one block made with the map: objects register and remove
// their ids all through play, and that must not reach the heap each time. Every registered id
// stands beside a handle record, so the block holds one node per record; ids beyond that
// (the map sets no limit of its own) go to the default allocator.
class IdNodePool : public std::pmr::memory_resource {
 public:
  explicit IdNodePool(int32_t capacity)
      : capacity_(capacity), block_(std::make_unique<Slot[]>(static_cast<size_t>(capacity))) {
    for (int32_t i = 0; i < capacity_; ++i)
      block_[i].next = i + 1 < capacity_ ? &block_[i + 1] : nullptr;
    freeHead_ = capacity_ > 0 ? &block_[0] : nullptr;
  }

 private:
  union Slot {
    Slot* next;
    alignas(std::max_align_t) std::byte bytes[64];  // a tree node of an int key and an IdRecord
  };

  bool Owns(void* p) const {
    return p >= static_cast<void*>(&block_[0]) && p < static_cast<void*>(&block_[0] + capacity_);
  }

  void* do_allocate(size_t bytes, size_t alignment) override {
    if (freeHead_ && bytes <= sizeof(Slot) && alignment <= alignof(Slot)) {
      Slot* slot = freeHead_;
      freeHead_ = slot->next;
      return slot;
    }
    return std::pmr::get_default_resource()->allocate(bytes, alignment);
  }

  void do_deallocate(void* p, size_t bytes, size_t alignment) override {
    if (capacity_ > 0 && Owns(p)) {
      Slot* slot = static_cast<Slot*>(p);
      slot->next = freeHead_;
      freeHead_ = slot;
      return;
    }
    std::pmr::get_default_resource()->deallocate(p, bytes, alignment);
  }

  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  int32_t capacity_;
  std::unique_ptr<Slot[]> block_;
  Slot* freeHead_ = nullptr;
};

struct IdMapState {
  IdNodePool nodes{kHandleCount};  // before the map: it outlives the map's nodes
  std::pmr::map<int32_t, IdRecord> ids{&nodes};
  int32_t nextId = kFirstAutomaticId;
  int32_t rangeEnd = kDefaultIdRangeEnd;
};
std::unique_ptr<IdMapState> g_map;

IdMapState& Map() {
  if (!g_map) g_map = std::make_unique<IdMapState>();
  return *g_map;
}
}  // namespace

void CreateIdMap() { g_map = std::make_unique<IdMapState>(); }
void FreeIdMap() { g_map.reset(); }

int32_t RegisterId(int32_t id, ObjectHandle handle) {
  IdMapState& m = Map();
  if (id <= 0) {
    id = m.nextId;
    // The network may assign any start: past INT32_MAX, or from a start that is no id, the
    // automatic ids begin again at the first one instead of overflowing.
    m.nextId = id > 0 && id < INT32_MAX ? id + 1 : kFirstAutomaticId;
    if (id <= 0) id = m.nextId++;
  }
  m.ids.try_emplace(id, IdRecord{id, handle});  // an id already present keeps its first handle
  return id;
}

int32_t UnregisterId(int32_t id) { return g_map ? static_cast<int32_t>(g_map->ids.erase(id)) : 0; }

IdRecord* LookupId(int32_t id) {
  if (g_map) {
    auto it = g_map->ids.find(id);
    if (it != g_map->ids.end()) return &it->second;
  }
  LogPrint("FAILED TO LOCATE ID #%d!!!!\n", id);
  return nullptr;
}

bool IdHeld(int32_t id) { return g_map && g_map->ids.count(id) != 0; }

int32_t IdCount() { return g_map ? static_cast<int32_t>(g_map->ids.size()) : 0; }

void SetNextObjectId(int32_t nextId, int32_t rangeEnd) {
  Map().nextId = nextId;
  Map().rangeEnd = rangeEnd;
}

int32_t NextObjectId() { return Map().nextId; }
int32_t ObjectIdRangeEnd() { return Map().rangeEnd; }

intptr_t SendToId(int32_t id, int32_t code, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                  intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9, intptr_t a10) {
  IdRecord* record = LookupId(id);
  if (!record) return 0;
  ObjectHandle handle = record->handle;  // the record may go while the message is handled
  if (code == MSG_DESTROY) CountKill(id, static_cast<int32_t>(a1));
  return SendToObject(handle, code, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

void DamageById(int32_t id, int32_t attackerId, int32_t damageKind, int32_t amount, intptr_t a4,
                intptr_t a5, int32_t networkValue) {
  if (!LookupId(id)) return;
  if (Multiplayer) SendDamage(id, damageKind, networkValue);
  else CountDamage(id, attackerId, amount);
  SendToId(id, MSG_DAMAGE, attackerId, damageKind, amount, a4, a5);
}
