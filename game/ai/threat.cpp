/*
 * Watches the surroundings of a unit and tells its awareness which objects are merely in range and
 * which are in view. ThreatListUpdate advances a common tick counter and runs each active watcher
 * whose period has passed. A run queries the range and posts a ray for each waiting candidate; the
 * answers come back through HandleMessage, where OnInRange fills the bounded candidate list and
 * ray results empty it. Candidates are kept by object id and looked up again when needed, since an
 * object may vanish between messages.
 */
#include "game/ai/threat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/ai/ai_object.h"
#include "game/ai/awareness.h"
#include "game/ai/raytrace.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/profiler/profile_node.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"

namespace {

// Holds no ownership: the constructor adds a watcher and the destructor takes it out.
std::vector<Threat*> g_threats;
int32_t g_counter = 0;

constexpr uint32_t kStatusCloak = 0x20;
constexpr uint32_t kStatusStealth = 0x80;
constexpr int32_t kMineHeightReach = 3000;
constexpr int32_t kMineArmed = 120;

// The cast relies on handles of type MSG_THREAT being allocated with a Threat pointer, as the
// constructor does.
intptr_t ThreatHandler(void* object, const ObjectMessage& message) {
  return static_cast<Threat*>(object)->HandleMessage(message);
}

}  // namespace

Threat::Threat(Awareness* awareness, AiObject* unit, int32_t range, int32_t period, uint32_t searchFlags,
               IdMemory* user, bool active)
    : awareness_(awareness), unit_(unit), range_(range), period_(period), searchFlags_(searchFlags), user_(user),
      active_(active) {
  if (MessageHandlerFor(MSG_THREAT) != &ThreatHandler) RegisterMessageHandler(MSG_THREAT, &ThreatHandler);
  handle_ = AllocHandle(MSG_THREAT, this);
  // The random offset spreads the watchers over different ticks. With period 10, counter 100 and a
  // draw of 7, lastRun_ is 107 and the first run comes at 117. A period of 0 skips the modulo and
  // runs on every update.
  lastRun_ = (period > 0 ? quarn::rand() % period : 0) + g_counter;
  std::snprintf(name_, sizeof name_, "THREAT(%d,%d)", 0, handle_);
  profile_ = GetProfileNode(name_, "threat", 95);
  candidates_.reserve(kThreatCandidates);
  g_threats.push_back(this);
}

Threat::~Threat() {
  g_threats.erase(std::remove(g_threats.begin(), g_threats.end(), this), g_threats.end());
  if (profile_) ReleaseProfileNode(profile_);
  if (handle_ >= 0) FreeHandle(handle_);
}

void Threat::Report(int32_t code, int32_t id, int32_t distance, int32_t priority) const {
  if (!awareness_) return;
  // A gone object is not reported: the awareness hears of it by MSG_OBJECTGONE.
  if (AiObject* object = AiObjectOfId(id)) awareness_->ReportContact(code, object, distance, priority);
}

void Threat::Remove(int32_t id) {
  candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                   [id](const ThreatCandidate& c) { return c.id == id; }),
                    candidates_.end());
}

void Threat::Update() {
  if (g_counter - lastRun_ < period_) return;
  lastRun_ = g_counter;
  if (profile_) profile_->Start();
  if (awareness_) awareness_->Scan();
  if (unit_) QueryObjectsInRange(handle_, unit_->Position(), range_, searchFlags_, unit_->ObjectId());
  // Takes up the candidates listed by now; one that arrives later waits for the next run.
  PostRays();
  if (profile_) profile_->Stop();
}

void Threat::PostRays() {
  const GameObject* unit = unit_ ? PhysicsOfId(unit_->ObjectId()) : nullptr;
  for (size_t i = 0; i < candidates_.size();) {
    ThreatCandidate& c = candidates_[i];
    // Its answer is still due, so the entry stays and no second ray is posted.
    if (c.rayPending) {
      ++i;
      continue;
    }
    const GameObject* target = PhysicsOfId(c.id);
    if (!unit || !target) {  // either end gone: nothing to look along
      candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    Vec3i from = unit->position, to = target->position;
    from.y -= unit->eyeOffset;
    to.y -= target->aimOffset;
    if (PostRaytrace(unit->id, handle_, from, to, c.id, c.distance, c.id)) {
      c.rayPending = true;
      Report(kReportConfirm, c.id, c.distance, c.priority);
      ++i;
    } else {
      // Copied first, because erasing makes the reference c name another entry or none; i stays
      // put since the next entry has moved into its place.
      const ThreatCandidate dropped = c;
      candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(i));
      Report(kReportRangeOnly, dropped.id, dropped.distance, dropped.priority);
    }
  }
}

void Threat::OnInRange(GameObject* object, int32_t d) {
  if (!object || !unit_ || object->kind == E_MARKER) return;
  const GameObject* unit = PhysicsOfId(unit_->ObjectId());
  const bool otherTeam = object->team != unit_->Team();
  const uint32_t status = static_cast<uint32_t>(object->statusFlags);
  // A hidden object of another team is dropped without a report unless the unit aims at it;
  // stealth also demands that it be within kCloakReach. God mode skips both tests.
  if ((status & (kStatusCloak | kStatusStealth)) && !unit_->HasGodMode() && otherTeam) {
    if (!unit_->IsAimedAt(*object, kAimTolerance)) return;
    if ((status & kStatusStealth) && d > kCloakReach) return;
  }
  // The height difference is taken in 64 bits so that positions far apart cannot overflow.
  if (d < kMineReach && (object->kind == E_MINE1 || object->kind == E_MINE2) && otherTeam &&
      std::abs(static_cast<int64_t>(object->position.y) - unit_->Position().y) < kMineHeightReach &&
      object->counter > kMineArmed) {
    // The id is saved before sending because the object pointer may be dead afterwards. A mine
    // that survives goes on as an ordinary candidate.
    const int32_t id = object->id;
    SendToObject(object->handle, MSG_DESTROY, id);
    object = PhysicsOfId(id);  // it may have gone at once
    if (!object) return;
  }
  // Smaller numbers matter more: the selected target gets 0, the selected contact 1, and the rest
  // the unit's own ranking.
  int32_t p;
  if (awareness_ && awareness_->selectedTarget() == object->id) {
    p = 0;
  } else if (awareness_ && awareness_->selectedContact() && awareness_->selectedContact()->objectId == object->id) {
    p = 1;
  } else {
    p = unit ? unit->PriorityOf(*object) : P_UNKNOWN;
  }
  ThreatCandidate* lessImportant = nullptr;
  ThreatCandidate* farther = nullptr;
  for (ThreatCandidate& c : candidates_) {
    // A ray is already out for this object, so the entry keeps its old distance and priority until
    // the answer comes.
    if (c.rayPending && c.id == object->id) return;
    if (c.priority > p) lessImportant = &c;
    if (c.priority == p && c.distance > d && (!farther || c.distance > farther->distance)) farther = &c;
  }
  const ThreatCandidate fresh{object->id, d, p, false};
  if (candidates_.size() < kThreatCandidates) {
    candidates_.push_back(fresh);
    return;
  }
  // In a full list, a less important entry gives way first, then the farthest of equal priority. A
  // newcomer of priority 2 at 500 facing equals at 600 and 900 replaces the one at 900; at 950 it
  // would be reported as range only and not listed.
  ThreatCandidate* replaced = lessImportant ? lessImportant : farther;
  if (!replaced) {
    Report(kReportRangeOnly, fresh.id, fresh.distance, fresh.priority);
    return;
  }
  const ThreatCandidate old = *replaced;
  *replaced = fresh;
  Report(kReportRangeOnly, old.id, old.distance, old.priority);
}

intptr_t Threat::HandleMessage(const ObjectMessage& m) {
  auto finish = [this](int32_t id, int32_t code) {
    for (const ThreatCandidate& c : candidates_) {
      if (c.id != id) continue;
      // Remove shifts the list under this loop, so the entry is copied and the loop left at once.
      // An id not listed is ignored, and code 0 removes without a report.
      const ThreatCandidate done = c;
      Remove(id);
      if (code) Report(code, done.id, done.distance, done.priority);
      return;
    }
  };
  switch (m.code) {
    case MSG_RAYHIT:
      // The object id sits in a different argument for a hit than for a miss. A hit downgrades the
      // candidate to range only, while a miss means it is seen.
      finish(static_cast<int32_t>(m.arg(4)), kReportRangeOnly);
      break;
    case MSG_RAYMISS:
      finish(static_cast<int32_t>(m.arg(3)), kReportSeen);
      break;
    case MSG_INRANGE:
      OnInRange(m.pointerArg<GameObject>(1), static_cast<int32_t>(m.arg(2)));
      break;
    case MSG_OBJECTGONE:
      finish(static_cast<int32_t>(m.arg(1)), 0);
      break;
    default:
      break;
  }
  return 0;
}

// The watcher adds no lines of its own to the awareness report.
std::string Threat::ReportText() const { return std::string(); }

Threat* ThreatCreate(Awareness* awareness, AiObject* unit, int32_t range, int32_t period, uint32_t searchFlags,
                     IdMemory* user, bool active) {
  return new Threat(awareness, unit, range, period, searchFlags, user, active);
}

void ThreatDestroy(Threat* threat) { delete threat; }

void ThreatListCreate() {
  // Meant to come before any watcher is made: one with a lastRun_ from a higher count would stay
  // idle until the new count caught up.
  g_counter = 0;
}

// The watchers belong to their awarenesses, which free them; the list only lets them go.
void ThreatListFree() { g_threats.clear(); }

void ThreatListUpdate() {
  ++g_counter;
  // By index: a watcher's run may create or remove others.
  for (size_t i = 0; i < g_threats.size(); ++i) {
    // An inactive watcher keeps its lastRun_ while the counter goes on, so it may be due as soon
    // as it is active again.
    if (g_threats[i]->IsActive()) g_threats[i]->Update();
  }
}

int32_t ThreatCounter() { return g_counter; }
int ThreatCount() { return static_cast<int>(g_threats.size()); }
