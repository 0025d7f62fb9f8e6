/*
 * Keeps a unit's contacts and picks targets from them. ReportContact takes records from a fixed
 * pool into a linked list, and Scan and ObjectGone give them back. HandleMessage routes requests
 * to the choosers, which walk that list by aim, through a sorted target list or by id. The pool is
 * sized once in the constructor, so record addresses hold for the object's life, though a record
 * can come to hold a different object.
 */
#include "game/ai/awareness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/search_flags.h"
#include "game/ai/threat.h"
#include "game/kinds/kind_descriptions.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/fatal_stop.h"

namespace {

// Every awareness of the mission, for the question who targets an object.
std::vector<Awareness*>& AllAwareness() {
  // Built on first use, so it exists whatever order the program's static objects are constructed
  // in.
  static std::vector<Awareness*> list;
  return list;
}

intptr_t AwarenessHandler(void* object, const ObjectMessage& message) {
  return static_cast<Awareness*>(object)->HandleMessage(message);
}

// Ids from messages and scripts are plain numbers; anything outside int32 names no object.
int32_t IdArg(intptr_t value) {
  // Where intptr_t has 64 bits, a plain cast would cut 4294967301 down to 5 and name the wrong
  // object.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return -1;
  }
  return static_cast<int32_t>(value);
}

// The AI's memories run on the clock of the AI's world.
int32_t AiWorldTick() { return TheAiWorld().GameTick(); }

}  // namespace

Awareness::Awareness(ObjectHandle notifyHandle, uint32_t searchFlags, int32_t capacity,
                     AiObject* owner, int32_t threatA, int32_t threatB)
    : owner_(owner), notifyHandle_(notifyHandle), searchFlags_(searchFlags), ignore_(&AiWorldTick) {
  // The handler belongs to the message code, not to the instance, so one registration serves later
  // instances too.
  if (MessageHandlerFor(MSG_AWARE) != &AwarenessHandler) {
    RegisterMessageHandler(MSG_AWARE, &AwarenessHandler);
  }
  handle_ = AllocHandle(MSG_AWARE, this);
  storage_.resize(static_cast<size_t>(std::max(capacity, 0)));
  // Filled from the back so that storage_[0] is handed out first: with capacity 3 the free list
  // reads 0, 1, 2.
  for (size_t i = storage_.size(); i-- > 0;) {
    storage_[i].next = free_;
    free_ = &storage_[i];
  }
  // Sized like the pool, so a target list that holds every contact still fits.
  listIds_.assign(storage_.size(), -1);
  listKeys_.assign(storage_.size(), 0);
  // threatA is the watcher's period, threatB its range.
  threat_ = std::make_unique<Threat>(this, owner, threatB, threatA, searchFlags, &ignore_);
  // FindUnitTargeting walks this list, so the destructor has to take the entry out again.
  AllAwareness().push_back(this);
}

Awareness::~Awareness() {
  auto& all = AllAwareness();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  FreeHandle(handle_);
}

// A missing neighbour means the record is at an end of the list, so head_ or tail_ moves instead.
// The record is on neither list until Release takes it.
void Awareness::Unlink(Contact* c) {
  (c->previous ? c->previous->next : head_) = c->next;
  (c->next ? c->next->previous : tail_) = c->previous;
  c->next = c->previous = nullptr;
  --count_;
}

// The record must already be unlinked, because its next pointer is reused to chain the free list.
void Awareness::Release(Contact* c) {
  *c = Contact{};
  c->next = free_;
  free_ = c;
}

// Both selected_ and spare_ are plain pointers into the pool. Left set, they would point at a
// record that the next report may fill with another object.
void Awareness::Remove(Contact* c) {
  if (c == selected_) {
    selected_ = nullptr;
    selectedTarget_ = -1;
  }
  if (c == spare_) spare_ = nullptr;
  Unlink(c);
  Release(c);
}

Contact* Awareness::NextContact(Contact* contact) const {
  return contact ? contact->next : head_;
}

Contact* Awareness::FindContact(int32_t objectId) const {
  if (objectId < 0) return nullptr;
  for (Contact* c = head_; c; c = c->next) {
    if (c->objectId == objectId) return c;
  }
  return nullptr;
}

void Awareness::ReportContact(int32_t code, AiObject* object, int32_t distance, intptr_t extra) {
  int32_t now = TheAiWorld().GameTick();
  // The time limit of a forced target is checked here, not in Scan; an expiry of 0 means no limit.
  // It comes before the null test, so a report without an object can end it too.
  if (forcedTarget_ != -1 && forcedExpiry_ != 0 && now > forcedExpiry_) {
    forcedTarget_ = -1;
    forcedExpiry_ = 0;
  }
  if (!object) return;
  bool godMode = owner_ && owner_->HasGodMode();
  // Hidden objects get through on a seen report, or on these codes when the owner has god mode. A
  // dropped report also leaves the old tick in place, so an existing contact ages out in Scan.
  if ((code == kReportRangeOnly || code == kReportConfirm) &&
      (object->StatusFlags() & kStatusStealthOrCloak) && !godMode) {
    return;
  }

  int32_t id = object->ObjectId();
  Contact* found = nullptr;
  Contact* farthest = nullptr;
  for (Contact* c = head_; c; c = c->next) {
    if (c->objectId == id) {
      found = c;
      break;
    }
    // A candidate for reuse when the pool is empty. The selected and spare contacts are passed
    // over, since their pointers would otherwise come to mean another object.
    if (c != selected_ && c != spare_ && (!farthest || c->distance > farthest->distance)) {
      farthest = c;
    }
  }
  // An unknown object gets a free record at the tail. With none free, the farthest contact is
  // overwritten where it stands in the list, so links and count_ stay as they are. If just the
  // selected and spare contacts exist, the report is dropped.
  if (!found && free_) {
    found = free_;
    free_ = found->next;
    found->next = nullptr;
    found->previous = tail_;
    (tail_ ? tail_->next : head_) = found;
    tail_ = found;
    ++count_;
  } else if (!found && farthest) {
    // A recycled record starts afresh: the state of the object it held is not this one's.
    found = farthest;
    found->state = 0;
  }
  if (!found) return;

  // A confirm does not promote: a seen contact stays seen, and a range-only or new one (state 0)
  // ends as range only.
  if (code == kReportConfirm) {
    found->state = found->state == kContactSeen ? kContactSeen : kContactRangeOnly;
  } else {
    found->state = code;
  }
  found->distance = distance;
  found->object = object;
  found->objectId = id;
  found->objectHandle = object->Handle();
  found->team = object->Team();
  found->tick = now;
  found->kind = object->Kind();
  found->kindFlag = KindSearchFlag(found->kind);
  found->extra = extra;
}

void Awareness::Scan() {
  int32_t now = TheAiWorld().GameTick();
  for (Contact* c = head_; c;) {
    // Read before Remove, which clears the links and puts the record on the free list.
    Contact* next = c->next;
    // A contact last reported at tick 1000 survives a scan at 1480 and is removed at 1481.
    if (now - c->tick > kContactLifetime) Remove(c);
    c = next;
  }
  // Sent on every scan, even when nothing was forgotten.
  SendToObject(notifyHandle_, MSG_AWARENESS);
}

Contact* Awareness::NearestHostile(uint32_t mask, IdMemory* ignore, int32_t range) const {
  // A range of 1000 gives 250 and a limit of 62500, and a contact exactly at the limit is out. The
  // square is taken in 64 bits because a large range would overflow 32.
  int64_t quarter = range / 4;
  int64_t limit = quarter * quarter;
  Contact* best = nullptr;
  for (Contact* c = head_; c; c = c->next) {
    if (c->state != kContactSeen || !c->object || c->distance >= limit) continue;
    if (!MatchesSearchFlags(*c->object, mask)) continue;
    if (ignore && ignore->IsRemembered(c->objectId)) continue;
    if (!best || c->distance < best->distance) best = c;
  }
  return best;
}

void Awareness::SetForcedTarget(int32_t id, int32_t ticks) {
  forcedTarget_ = id;
  // At tick 1000 with 120 ticks the expiry is 1120, and the first report after that tick clears
  // the target. Zero or negative ticks mean no expiry.
  forcedExpiry_ = ticks > 0 ? TheAiWorld().GameTick() + ticks : 0;
}

void Awareness::SetActive(bool on) {
  active_ = on;
  // The flag alone stops nothing here: contacts stay and messages are still answered while
  // inactive.
  threat_->SetActive(on);
}

int32_t Awareness::NearestByAim(uint32_t mask) { return NearestByAim(mask, &ignore_); }

int32_t Awareness::NearestByAim(uint32_t mask, IdMemory* ignore) {
  if (!owner_) return -1;
  int32_t best = -1;
  bool haveBest = false;
  int32_t threshold = 0;
  for (Contact* c = head_; c; c = c->next) {
    if (!c->object) continue;
    bool ignored = ignore && ignore->IsRemembered(c->objectId);
    // A forced target wins at once, whatever its angle and even if the mask excludes it, unless it
    // is being ignored. If it is not among the contacts, the ordinary choice applies.
    if (forcedTarget_ != -1 && c->objectId == forcedTarget_ && !ignored) return c->objectId;
    if (ignored || !MatchesSearchFlags(*c->object, mask)) continue;
    int32_t pitch = 0;
    int32_t h = std::abs(owner_->RelativeAngleTo(*c->object, &pitch));
    int32_t p = std::abs(pitch);
    if (!haveBest || h < threshold) {
      haveBest = true;
      best = c->objectId;
      threshold = h + p;
    }
  }
  return best;
}

// Takes a snapshot of the contacts, sorts it and returns its first id, or -1 when empty. A type
// other than the two walker types admits all kinds and teams.
int32_t Awareness::BuildTargetList(int32_t type) {
  listType_ = type;
  listCount_ = 0;
  listIndex_ = 0;
  if (!owner_) return -1;
  bool godMode = owner_->HasGodMode();
  for (Contact* c = head_; c && listCount_ < capacity(); c = c->next) {
    if (!c->object) continue;
    bool walker = c->kind == E_QUARNPOD;
    if (type == kListEnemyWalkers && !(walker && c->team != owner_->Team())) continue;
    if (type == kListFriendlyWalkers && !(walker && c->team == owner_->Team())) continue;
    // Hidden objects of other teams are left out without god mode; hidden ones of the owner's team
    // stay listed.
    if (!godMode && (c->object->StatusFlags() & kStatusStealthOrCloak) &&
        c->team != owner_->Team()) {
      continue;
    }
    listIds_[listCount_] = c->objectId;
    listKeys_[listCount_] = std::abs(owner_->RelativeAngleTo(*c->object, nullptr));
    ++listCount_;
  }
  // Selection sort by angle off the owner's heading, nearest to the aim first. Ids and keys swap
  // together to stay paired: keys 300, 40, 120 become 40, 120, 300.
  for (int32_t i = 0; i + 1 < listCount_; ++i) {
    int32_t least = i;
    for (int32_t j = i + 1; j < listCount_; ++j) {
      if (listKeys_[j] < listKeys_[least]) least = j;
    }
    std::swap(listIds_[i], listIds_[least]);
    std::swap(listKeys_[i], listKeys_[least]);
  }
  return listCount_ > 0 ? listIds_[0] : -1;
}

int32_t Awareness::TargetNext(intptr_t step) {
  // With no entries to step through, the list is rebuilt with the type last asked for.
  if (listCount_ == 0) return BuildTargetList(listType_);
  // Only the direction of the step counts, so the index never leaves the list.
  int32_t d = step > 0 ? 1 : (step < 0 ? -1 : 0);
  // Contacts may have gone since the list was built, so entries no longer known are stepped over.
  // With three entries and index 2, a step of 5 moves one place and wraps to 0. After listCount_
  // tries the walk is back where it began, and -1 is the answer.
  for (int32_t k = 0; k < listCount_; ++k) {
    listIndex_ += d;
    if (listIndex_ >= listCount_) listIndex_ = 0;
    if (listIndex_ < 0) listIndex_ = listCount_ - 1;
    if (FindContact(listIds_[listIndex_])) return listIds_[listIndex_];
  }
  return -1;
}

int32_t Awareness::SelectTarget(intptr_t id) {
  // Zero, negative and unknown ids all clear the selection.
  Contact* c = id > 0 ? FindContact(IdArg(id)) : nullptr;
  if (!c) {
    selected_ = nullptr;
    selectedTarget_ = -1;
    return -1;
  }
  selected_ = c;
  selectedTarget_ = c->objectId;
  return selectedTarget_;
}

void Awareness::ObjectGone(intptr_t id) {
  int32_t gone = IdArg(id);
  if (Contact* c = FindContact(gone)) Remove(c);
  // The value -1 also means that no target is forced, so it must not count as a match.
  if (gone != -1 && forcedTarget_ == gone) {
    forcedTarget_ = -1;
    forcedExpiry_ = 0;
  }
  // The owner is told even if the object was not a contact.
  SendToObject(notifyHandle_, MSG_AWARENESS);
}

int32_t Awareness::Query(int32_t subCode, int32_t id) {
  Contact* c = FindContact(id);
  if (!c) return 0;
  switch (subCode) {
    case kQuerySeen:
      return c->state == kContactSeen ? 1 : 0;
    case kQuerySeenAndAimed: {
      if (c->state != kContactSeen) return 0;
      // Worked out before the message below, so the answer does not depend on what the owner does
      // with it. The owner is asked to select the contact even when it is not aimed at it.
      bool aimed = owner_ && c->object && owner_->IsAimedAt(*c->object, kQueryAimTolerance);
      if (c != selected_ && owner_) SendToObject(owner_->Handle(), MSG_TARGETSELECT, id);
      return aimed ? 1 : 0;
    }
    case kQueryKnown:
      return 1;
    default:
      return 0;
  }
}

void Awareness::DecisionBroadcast(uint32_t mask, int32_t limit, ObjectHandle handle) const {
  for (Contact* c = head_; c; c = c->next) {
    // The limit is compared with the stored squared distance, so it must be given in the same
    // units.
    if ((c->kindFlag & mask) && c->distance < limit) {
      SendToObject(handle, MSG_DECIDE, reinterpret_cast<intptr_t>(c));
    }
  }
}

intptr_t Awareness::HandleMessage(int32_t code, intptr_t a1, intptr_t a2) {
  // Wraps the arguments in a message to this object's own handle, so both entry points share one
  // switch.
  ObjectMessage m;
  m.handle = handle_;
  m.code = code;
  m.args[0] = a1;
  m.args[1] = a2;
  return HandleMessage(m);
}

intptr_t Awareness::HandleMessage(const ObjectMessage& m) {
  switch (m.code) {
    case MSG_NEARESTENEMY: {
      int32_t team = owner_ ? owner_->Team() : -1;
      // Only the kind bits of the search flags are kept; the team bits are replaced by those of
      // the owner's enemies.
      return NearestByAim((searchFlags_ & kKindSearchBits) | EnemyTeamMask(team));
    }
    case MSG_NEARESTAWARE: {
      // A flag word without team bits notices every team; taken literally it would match
      // nothing, since a match needs a shared team bit.
      uint32_t mask = searchFlags_;
      if ((mask & kTeamSearchBits) == 0) mask |= kTeamSearchBits;
      return NearestByAim(mask);
    }
    case MSG_TARGETLIST:
      return BuildTargetList(IdArg(m.arg(1)));
    case MSG_TARGETNEXT:
      return TargetNext(m.arg(1));
    case MSG_TARGETSELECT:
      return SelectTarget(m.arg(1));
    case MSG_OBJECTGONE:
      ObjectGone(m.arg(1));
      return 0;
    case MSG_AWARESTATE: {
      Contact* c = FindContact(IdArg(m.arg(1)));
      // Answers 2 for seen, 1 for known by range only and 0 for unknown.
      return c ? (c->state == kContactSeen ? 2 : 1) : 0;
    }
    case MSG_QUERY:
      return Query(IdArg(m.arg(1)), IdArg(m.arg(2)));
    default:
      return 0;
  }
}

std::string Awareness::Report() const {
  std::string text = "Search flags: ";
  text += SearchFlagsToString(searchFlags_);
  text += "\n";
  if (!active_) text += "Awareness is *INACTIVE*!\n";
  text += threat_->ReportText();
  // The order must follow the seven consecutive kind bits starting at S_QUARNPOD, because the bit
  // number is the index.
  static const char* const kKindTags[] = {" [QUARNPOD]", " [MODULE]", " [MINE]", " [HTANK]",
                                          " [BASED]",    " [TOWER]",  " [RAVEN]"};
  int32_t number = 1;
  char line[256];
  for (Contact* c = head_; c; c = c->next, ++number) {
    // The stored distance is a square, so its root is printed; a negative value is raised to 0
    // before the unsigned cast.
    std::snprintf(line, sizeof line, "(%d) %s %d on team: %d at time: %d dist: %u", number,
                  KindName(c->kind), c->objectId, c->team, c->tick,
                  IntSqrt64(static_cast<uint64_t>(std::max(c->distance, 0))));
    text += line;
    std::snprintf(line, sizeof line, " : PRIORITY=%s : stype",
                  PriorityName(static_cast<int32_t>(c->extra)));
    text += line;
    for (int bit = 0; bit < 7; ++bit) {
      if (c->kindFlag & (S_QUARNPOD << bit)) text += kKindTags[bit];
    }
    text += " : astate = ";
    text += c->state == kContactSeen ? "Visual confirmation." : "Range only confirmation.";
    text += "\n";
  }
  LogPrint("%s", text.c_str());
  return text;
}

int32_t FindUnitTargeting(int32_t objectId, int32_t excludedUnitId, int32_t excludedGroup) {
  for (Awareness* a : AllAwareness()) {
    AiObject* unit = a->owner();
    // Units without a selection hold -1, so asking for -1 would otherwise match all of them.
    if (!unit || a->selectedTarget() != objectId || objectId == -1) continue;
    if (unit->ObjectId() != excludedUnitId && unit->Team() != excludedGroup) {
      return unit->ObjectId();
    }
  }
  return -1;
}

void QueryObjectsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range, uint32_t flags,
                         intptr_t extra) {
  // A range of 40000 gives 2500 and a square of 6250000. From 741456 upwards the square no longer
  // fits in int32 and is held at the maximum.
  int64_t r16 = range / 16;
  int64_t squared = std::min<int64_t>(r16 * r16, std::numeric_limits<int32_t>::max());
  AiWorld& world = TheAiWorld();
  if (flags & S_QUARNPOD) {
    world.QueryPodsInRange(receiver, at, range, static_cast<int32_t>(squared), flags, extra);
  }
  // The walker bit is masked out here, since walkers have their own query above. Flags with walker
  // and other kind bits cause both queries.
  if (flags & kKindSearchBits & ~static_cast<uint32_t>(S_QUARNPOD)) {
    world.QueryPooledObjectsInRange(receiver, at, range, static_cast<int32_t>(squared),
                                    flags & ~static_cast<uint32_t>(S_QUARNPOD), extra);
  }
}
