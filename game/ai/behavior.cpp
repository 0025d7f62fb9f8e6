/*
 * Runs a unit's standing orders and personality traits. SetType turns an order into calls on the
 * motion, fire control and awareness objects, while SetPersonality stores a trait for later. A
 * timed event reaches HandleMessage, which runs DecisionRound; that applies changed traits, then
 * handles modules, towers and wandering. The attached parts may be null, so they are tested before
 * use.
 */
#include "game/ai/behavior.h"

#include <algorithm>
#include <cstdio>

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/awareness.h"
#include "game/ai/fire_control.h"
#include "game/ai/motion.h"
#include "game/ai/search_flags.h"
#include "game/config/game_values.h"
#include "game/kinds/kind_descriptions.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "inc/math/random_table.h"
#include "inc/startup/fatal_stop.h"

namespace {

constexpr const char* kTypeNames[] = {"BT_DEFAULT", "BT_STAND",  "BT_PATROL", "BT_ATTACK",
                                      "BT_DEFEND",  "BT_FOLLOW", "BT_SENTRY"};

// The table is indexed by trait number, so its order must match the PT_ values.
struct TraitEntry {
  const char* name;
  int32_t initial;
};

// PT_TRAVEL's initial value is the owner's travel parameter.
constexpr TraitEntry kTraits[kTraitCount] = {
    {"PT_AGGRESSIVE", 90}, {"PT_STANDOFF", 0}, {"PT_FREEWILL", 50}, {"PT_BRAVERY", 0},
    {"PT_EVADE", 0},       {"PT_BUDDY", 0},    {"PT_SNEAK", 0},     {"PT_TFORTIFY", 2},
    {"PT_DFORTIFY", 0},    {"PT_GUNNERY", 90}, {"PT_TRAVEL", 0},    {"PT_KILLS", 0},
    {"PT_SORTIES", 0},     {"PT_WAGES", 0},    {"PT_PRICE", 0},     {"PT_UNIQUE", 0},
    {"PT_CHASSIS", 1},
};

// The walker models by PT_CHASSIS value; any other value is the first model.
int32_t ChassisModel(int32_t value) {
  // A value of 3 gives E_POD_MK3, while 0 or 9 gives E_POD_MK1.
  switch (value) {
    case 2: return E_POD_MK2;
    case 3: return E_POD_MK3;
    case 4: return E_POD_MK4;
    default: return E_POD_MK1;
  }
}

// Decision-round rules.
constexpr int32_t kPickupAfterDelivery = 600;
constexpr int32_t kFortifyTowerCount = 4;
constexpr int32_t kFortifyTowerRange = 40000;
constexpr int32_t kFortifyNearRange = 1000;
constexpr int32_t kMobileTowerRange = 10000;
constexpr int32_t kMobilePowerReserve = 100;

intptr_t BehaviorHandler(void* object, const ObjectMessage& message) {
  return static_cast<Behavior*>(object)->HandleMessage(message);
}

bool InTraitTable(int32_t index) { return index >= 0 && index < kTraitCount; }

// The traits read as shares of 100 (engagement and gunnery) keep to 0..100: they scale speeds,
// divide ranges and size the jitter, and a script may hand any value.
int32_t ClampTrait(int32_t index, int32_t value) {
  // The range test relies on the engagement traits being numbered without a gap from PT_AGGRESSIVE
  // to PT_EVADE. A gunnery of 150 becomes 100, but a price of 150 is kept.
  const bool share = (index >= PT_AGGRESSIVE && index <= PT_EVADE) || index == PT_GUNNERY;
  return share ? std::clamp(value, 0, 100) : value;
}

}  // namespace

const char* BehaviorTypeName(int32_t type) {
  if (type < 0 || type >= static_cast<int32_t>(std::size(kTypeNames))) return "UNKNOWN Behaviour";
  return kTypeNames[type];
}

const char* PersonalityName(int32_t index) {
  return InTraitTable(index) ? kTraits[index].name : "UNKNOWN Personality";
}

Behavior::Behavior(AiObject* owner, int32_t period) : owner_(owner) {
  if (MessageHandlerFor(MSG_BEHAVE) != &BehaviorHandler) {
    RegisterMessageHandler(MSG_BEHAVE, &BehaviorHandler);
  }
  handle_ = AllocHandle(MSG_BEHAVE, this);
  for (int32_t i = 0; i < kTraitCount; ++i) traits_[i] = kTraits[i].initial;
  traits_[PT_TRAVEL] = owner ? owner->Travel() : 0;
  // The local player's unit gets no timer here, so no decision rounds start from construction.
  if (!owner || !owner->IsLocalPlayer()) SetTimer(period);
}

Behavior::~Behavior() {
  if (motion_) motion_->ReleaseSearch();
  // Cancelled before the handle is freed, so the event cannot arrive for a handle that is gone.
  if (pendingEvent_) TheAiWorld().CancelTimedEvent(pendingEvent_);
  FreeHandle(handle_);
}

void Behavior::SetMotion(Motion* motion) {
  motion_ = motion;
  if (motion) motion->SetBehavior(this);
}

void Behavior::SetTimer(int32_t period) {
  // An unchanged period leaves the running event alone, so repeated calls do not keep pushing the
  // next round back.
  if (period == period_) return;
  period_ = period;
  AiWorld& world = TheAiWorld();
  if (pendingEvent_) world.CancelTimedEvent(pendingEvent_);
  pendingEvent_ = 0;
  // The period is the divisor of the jitter: no timer without a positive one.
  if (period <= 0) return;
  // The first delay is the period plus a random part, which spreads out units created together: 60
  // gives 60 to 119 ticks. Later rounds follow at the plain period, through the MSG_TEVENT reply.
  pendingEvent_ = world.AddTimedEvent(period + quarn::rand() % period, handle_, 0, 0);
}

int32_t Behavior::Personality(int32_t index) const {
  return InTraitTable(index) ? traits_[index] : 0;
}

// Stores the trait and marks it for ApplyTraits in the next decision round; only the chassis model
// changes at once. Returns the walker, which may be null, and null for an index outside the table.
AiObject* Behavior::SetPersonality(int32_t index, int32_t value) {
  if (!InTraitTable(index)) return nullptr;
  value = ClampTrait(index, value);
  traits_[index] = value;
  if (index == PT_PRICE) LogPrint("Price: %d", value);
  if (index == PT_CHASSIS && value != 0 && walker_) {
    TheAiWorld().SetModel(walker_->ObjectId(), ChassisModel(value));
  }
  traitsChanged_ = true;
  return walker_;
}

void Behavior::FireControlOn(bool on) {
  if (!fireControl_) return;
  // With a motion object, permission to engage goes through it; the fire control is switched
  // directly only when there is none.
  if (motion_) {
    motion_->SetEngageAllowed(on ? 1 : 0);
  } else {
    fireControl_->SetActive(on);
  }
}

void Behavior::Fortify(int32_t mode) {
  // A unit with fortifying off stays off.
  if (traits_[PT_TFORTIFY] != 0) traits_[PT_TFORTIFY] = mode;
}

void Behavior::ClearForcedTarget() {
  if (awareness_) awareness_->SetForcedTarget(-1, 0);
}

void Behavior::GoToTarget(int32_t id) {
  if (!motion_) return;
  // The reply is the target's formation leader as a number, or 0 if it has none. The formation is
  // joined before the move order that relies on it.
  if (intptr_t leader = SendToId(id, MSG_CREATELEADER)) {
    motion_->JoinFormation(reinterpret_cast<FormationLeader*>(leader));
    motion_->GoPosition(M_FORMATION, nullptr);
  } else if (const AiObject* target = AiObjectOfId(id)) {
    // A target without a leader (a tower, structure or module): go where it stands now.
    const Vec3i at = target->Position();
    motion_->GoPosition(M_GOPOSITION, &at);
  }
}

void Behavior::SetType(int32_t type, int32_t targetId) {
  // Set before Report so that the log shows the new order. An unlisted type is stored and logged
  // but changes nothing else.
  type_ = type;
  Report();
  switch (type) {
    // The fortify mode is left alone, since DecisionRound skips the tower rule for this type.
    case BT_STAND:
      if (motion_) motion_->GoPosition(M_STOPPED, nullptr);
      FireControlOn(false);
      ClearForcedTarget();
      break;
    case BT_ATTACK:
      attackId_ = targetId;
      GoToTarget(targetId);
      FireControlOn(true);
      // Zero ticks means no expiry, so the target stays forced until another order clears it or
      // the object is gone.
      if (awareness_) awareness_->SetForcedTarget(targetId, 0);
      Fortify(2);
      break;
    case BT_DEFEND:
      defendId_ = targetId;
      GoToTarget(targetId);
      FireControlOn(true);
      Fortify(2);
      ClearForcedTarget();
      break;
    case BT_PATROL:
      FireControlOn(true);
      Fortify(2);
      ClearForcedTarget();
      break;
    case BT_FOLLOW:
      followId_ = targetId;
      GoToTarget(targetId);
      FireControlOn(false);
      Fortify(2);
      ClearForcedTarget();
      break;
    case BT_SENTRY:
      if (motion_) motion_->GoPosition(M_STOPPED, nullptr);
      FireControlOn(true);
      // Mode 1 builds up a fixed position by tower count, while the moving orders use mode 2,
      // which goes by power.
      Fortify(1);
      ClearForcedTarget();
      break;
    default:
      break;
  }
}

void Behavior::ApplyTraits() {
  if (owner_) owner_->SetTravel(traits_[PT_TRAVEL]);
  // Returning here leaves traitsChanged_ set, so the traits are tried again each round until a
  // fire control is attached.
  if (!fireControl_) return;
  fireControl_->SetActive(traits_[PT_AGGRESSIVE] != 0);
  // In 64 bits: a script may set any gunnery value.
  int64_t g = traits_[PT_GUNNERY];
  int64_t e = 100 - g;
  // A gunnery of 50 gives e = 50: jitter from -12 to 12, no lead and a spread of 16. At 100 the
  // spread would be 0 and is raised to 1.
  if (g < 90) {
    if (!jitter_) jitter_ = std::make_unique<RandomIntTable>();
    jitter_->Fill(static_cast<int32_t>(-e / 4), static_cast<int32_t>(e / 4));
  }
  fireControl_->SetLead(g > 60);
  fireControl_->SetAimErrorSpread(static_cast<int32_t>(std::max<int64_t>(e / 3, 1)));
  fireControl_->SetJitterTable(jitter_.get());
  traitsChanged_ = false;
}

void Behavior::DecisionRound() {
  if (traitsChanged_) ApplyTraits();
  if (!walker_ || walker_->IsLocalPlayer()) return;

  AiWorld& world = TheAiWorld();
  int32_t group = walker_->Team();
  int32_t walkerId = walker_->ObjectId();
  Vec3i at = walker_->Position();
  if (world.TicksSinceDelivery(group) > kPickupAfterDelivery) world.PodPickupModule(walkerId);

  if (type_ != BT_STAND) {
    bool wantTower = false;
    if (traits_[PT_TFORTIFY] == 1) {
      // Mode 1 asks for a tower while fewer than four stand within 40000 and none within 1000,
      // which keeps them apart.
      wantTower = world.CountTowersWithin(group, at, kFortifyTowerRange) < kFortifyTowerCount &&
                  !world.IsTowerWithin(group, at, kFortifyNearRange);
    } else if (traits_[PT_TFORTIFY] == 2) {
      // Mode 2 asks when the power left above Values.postive_power is under 100 and no tower is
      // within 10000. With 350 against 300 the reserve is 50, so a tower is wanted. The
      // subtraction is done in 64 bits to avoid overflow.
      int64_t reserve = static_cast<int64_t>(world.ModuleEffectWord(walkerId)) - Values.postive_power;
      wantTower = reserve < kMobilePowerReserve && !world.IsTowerWithin(group, at, kMobileTowerRange);
    }
    if (wantTower) world.RequestDelivery(walkerId, E_TOWER);
  }

  // A countdown of 8 uses up eight rounds, and the ninth draws again. With draws of 8 to 15, the
  // heading changes every 9 to 16 rounds.
  if (countdown_ != 0) {
    --countdown_;
    return;
  }
  // Both numbers are drawn even without a motion object, so the random sequence advances equally
  // either way.
  int32_t r1 = quarn::rand();
  int32_t r2 = quarn::rand();
  countdown_ = r2 % 8 + 8;
  if (motion_) motion_->SetWanderHeading(r1 % 4096);
}

FormationLeader* Behavior::CreateLeader() { return motion_ ? motion_->LeaderRecord() : nullptr; }

intptr_t Behavior::HandleMessage(const ObjectMessage& m) {
  switch (m.code) {
    case MSG_TEVENT:
      DecisionRound();
      return period_;  // re-arms the timed event
    case MSG_OBJECTGONE: {
      intptr_t id = m.arg(1);
      // The test for -1 keeps an order without a target from matching a message that carries -1.
      bool lost = (type_ == BT_DEFEND && defendId_ != -1 && defendId_ == id) ||
                  (type_ == BT_ATTACK && attackId_ != -1 && attackId_ == id);
      if (lost) {
        (type_ == BT_DEFEND ? defendId_ : attackId_) = -1;
        if (motion_) motion_->LeaveFormation();
        // The type is set directly, not through SetType, so fire control and fortify mode carry
        // over into the patrol.
        type_ = BT_PATROL;
      }
      // Passed on after the formation has been left, and also when the lost object was not this
      // order's target.
      if (motion_) motion_->HandleMessage(m);
      return 0;
    }
    case MSG_INHERITLEADER:
      if (motion_) motion_->HandleMessage(m);
      return 0;
    default:
      return 0;
  }
}

// Builds the text line by line, logs it and returns it; without an owner the heading names no
// unit.
std::string Behavior::Report() const {
  char line[128];
  std::string text = "Behavior report for:";
  if (owner_) {
    std::snprintf(line, sizeof line, " %s %d", KindName(owner_->Kind()), owner_->ObjectId());
    text += line;
  }
  text += "\n";
  std::snprintf(line, sizeof line, "Current behavior %s\n", BehaviorTypeName(type_));
  text += line;
  for (int32_t i = 0; i < kTraitCount; ++i) {
    std::snprintf(line, sizeof line, "Personality %s is %d\n", PersonalityName(i), traits_[i]);
    text += line;
  }
  LogPrint("%s", text.c_str());
  return text;
}
