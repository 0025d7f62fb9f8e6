// A unit's knowledge of the objects around it: contacts reported by its watcher, aged out when
// not confirmed, from which targets are chosen and queries answered.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/containers/id_memory.h"
#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

class AiObject;
class Threat;

// Contact states.
constexpr int32_t kContactRangeOnly = 1;
constexpr int32_t kContactSeen = 2;
// Report codes of the watcher: 1 range only, 2 seen, 4 confirm keeping the state.
constexpr int32_t kReportRangeOnly = 1;
constexpr int32_t kReportSeen = 2;
constexpr int32_t kReportConfirm = 4;

// A contact not reported for longer than this is forgotten.
constexpr int32_t kContactLifetime = 480;

// MSG_QUERY sub-codes.
constexpr int32_t kQuerySeen = 42;
constexpr int32_t kQuerySeenAndAimed = 43;
constexpr int32_t kQueryKnown = 44;
constexpr int32_t kQueryAimTolerance = 110;

// Target list types.
constexpr int32_t kListEnemyWalkers = 1;
constexpr int32_t kListFriendlyWalkers = 2;

struct Contact {
  Contact* next = nullptr;
  Contact* previous = nullptr;
  int32_t objectId = -1;
  ObjectHandle objectHandle = 0;
  int32_t state = 0;
  uint32_t kindFlag = 0;
  AiObject* object = nullptr;
  int32_t team = 0;
  int32_t tick = 0;      // last reported
  int32_t distance = 0;  // a squared distance
  int32_t kind = 0;
  intptr_t extra = 0;    // the report's priority
};

class Awareness {
 public:
  Awareness(ObjectHandle notifyHandle, uint32_t searchFlags, int32_t capacity, AiObject* owner,
            int32_t threatA, int32_t threatB);
  ~Awareness();
  Awareness(const Awareness&) = delete;
  Awareness& operator=(const Awareness&) = delete;

  // From the watcher.
  void ReportContact(int32_t code, AiObject* object, int32_t distance, intptr_t extra);
  // Forgets contacts older than kContactLifetime and tells the owner.
  void Scan();

  intptr_t HandleMessage(const ObjectMessage& message);
  intptr_t HandleMessage(int32_t code, intptr_t a1 = kNoArg, intptr_t a2 = kNoArg);

  // Null gives the first contact, a contact the next; null after the last.
  Contact* NextContact(Contact* contact) const;
  Contact* FindContact(int32_t objectId) const;
  // The seen contact nearest (distance below (range / 4)^2) that matches the mask and is not
  // in the ignore set.
  Contact* NearestHostile(uint32_t mask, IdMemory* ignore, int32_t range) const;
  // The forced target, with an expiry in ticks from now (0: none).
  void SetForcedTarget(int32_t id, int32_t ticks);
  // The contact least off the owner's aim, skipping those in the given ignore set; -1 none.
  int32_t NearestByAim(uint32_t mask, IdMemory* ignore);
  int32_t Query(int32_t subCode, int32_t id);
  void SetActive(bool on);
  // MSG_DECIDE (contact) to the handle for every contact whose kind bit is in the mask and
  // whose distance value is below the limit.
  void DecisionBroadcast(uint32_t mask, int32_t limit, ObjectHandle handle) const;
  // The report text (also written to the log).
  std::string Report() const;

  // Ids the unit must not choose, each for a while.
  IdMemory& ignoreSet() { return ignore_; }
  void SetSpare(Contact* contact) { spare_ = contact; }

  AiObject* owner() const { return owner_; }
  int32_t selectedTarget() const { return selectedTarget_; }
  Contact* selectedContact() const { return selected_; }
  Contact* spareContact() const { return spare_; }
  int32_t forcedTarget() const { return forcedTarget_; }
  int32_t forcedExpiry() const { return forcedExpiry_; }
  uint32_t searchFlags() const { return searchFlags_; }
  ObjectHandle handle() const { return handle_; }
  int32_t count() const { return count_; }
  int32_t capacity() const { return static_cast<int32_t>(storage_.size()); }
  bool active() const { return active_; }
  Threat* threat() const { return threat_.get(); }
  int32_t listCount() const { return listCount_; }
  int32_t listIndex() const { return listIndex_; }

 private:
  void Unlink(Contact* contact);
  void Release(Contact* contact);
  void Remove(Contact* contact);
  int32_t NearestByAim(uint32_t mask);
  int32_t BuildTargetList(int32_t type);
  int32_t TargetNext(intptr_t step);
  int32_t SelectTarget(intptr_t id);
  void ObjectGone(intptr_t id);

  AiObject* owner_;
  int32_t selectedTarget_ = -1;
  bool active_ = true;
  ObjectHandle notifyHandle_;
  ObjectHandle handle_ = -1;
  uint32_t searchFlags_;
  int32_t forcedTarget_ = -1;
  int32_t forcedExpiry_ = 0;
  Contact* selected_ = nullptr;
  Contact* spare_ = nullptr;
  std::unique_ptr<Threat> threat_;
  std::vector<Contact> storage_;
  Contact* free_ = nullptr;
  Contact* head_ = nullptr;
  Contact* tail_ = nullptr;
  int32_t count_ = 0;
  IdMemory ignore_;
  std::vector<int32_t> listIds_;
  std::vector<int32_t> listKeys_;
  int32_t listCount_ = 0;
  int32_t listIndex_ = 0;
  int32_t listType_ = 0;
};

// The id of the first unit whose selected target is the object and whose own id and group
// differ from the excluded ones; -1 when none.
int32_t FindUnitTargeting(int32_t objectId, int32_t excludedUnitId, int32_t excludedGroup);

// MSG_INRANGE to the receiver for every object the flags select within the range: walkers for
// S_QUARNPOD, pooled world objects for the other kind bits.
void QueryObjectsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range, uint32_t flags,
                         intptr_t extra);
