// Fakes for the unit AI tests: world objects with plain fields, a recording game world, and a
// fixture that makes the handle table and id map and installs the fake world.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"
#include "game/script/script_handle.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/mission_state.h"

namespace aitest {

// Answers come straight from public fields, so a test sets the state by plain assignment. Only
// RelativeAngleTo and IsAimedAt compute something, from position, aimHeading and aimPitch.
struct FakeObject : AiObject {
  int32_t kind = 0;
  int32_t team = 0;
  int32_t id = 0;
  // Stays -2 until AiFixture::GiveHandle stores an allocated handle here.
  ObjectHandle handle = -2;
  Vec3i position;
  uint32_t status = 0;
  bool localPlayer = false;
  bool godMode = false;
  int32_t aimHeading = 0;
  int32_t aimPitch = 0;
  int32_t travel = 0;
  int32_t aimErrorHeading = 0;
  int32_t aimErrorPitch = 0;

  FakeObject() = default;
  FakeObject(int32_t k, int32_t t, int32_t i, Vec3i at = {}) : kind(k), team(t), id(i), position(at) {}

  int32_t Kind() const override { return kind; }
  int32_t Team() const override { return team; }
  int32_t ObjectId() const override { return id; }
  ObjectHandle Handle() const override { return handle; }
  Vec3i Position() const override { return position; }
  uint32_t StatusFlags() const override { return status; }
  bool IsLocalPlayer() const override { return localPlayer; }
  bool HasGodMode() const override { return godMode; }
  int32_t AimHeading() const override { return aimHeading; }
  int32_t AimPitch() const override { return aimPitch; }
  // Returns the yaw difference and, when pitchDifference is not null, stores the pitch difference
  // through it. Callers that need yaw alone may pass null.
  int32_t RelativeAngleTo(const AiObject& target, int32_t* pitchDifference) const override {
    Vec3i to = target.Position();
    if (pitchDifference) {
      // A viewer at y -1000 and a target at y -3000 give up = 2000, so a target higher up yields a
      // positive value.
      float up = static_cast<float>(position.y - to.y);  // y grows downward
      float across = static_cast<float>(position.DistanceXZ(to));
      *pitchDifference = AngleDelta(aimPitch, Atan2Angle(up, across));
    }
    return AngleDelta(aimHeading, HeadingTo(position, to));
  }
  // Both differences must be strictly below the tolerance, so a tolerance of 0 is never met, not
  // even by a perfect aim.
  bool IsAimedAt(const AiObject& target, int32_t tolerance) const override {
    int32_t pitch = 0;
    int32_t yaw = RelativeAngleTo(target, &pitch);
    return std::abs(yaw) < tolerance && std::abs(pitch) < tolerance;
  }
  int32_t Travel() const override { return travel; }
  void SetTravel(int32_t t) override { travel = t; }
  // The error is only stored for a test to read back; the angles from RelativeAngleTo do not
  // change with it.
  void SetAimError(int32_t h, int32_t p) override {
    aimErrorHeading = h;
    aimErrorPitch = p;
  }
};

struct TimedEvent {
  int32_t id;
  int32_t delay;
  ObjectHandle handle;
};

// Records every call; answers come from its fields.
struct FakeWorld : AiWorld {
  // Time stands still unless a test writes a new tick.
  int32_t tick = 1000;
  std::vector<TimedEvent> events;
  std::vector<int32_t> cancelled;
  // Ids count up from 1, so 0 is not handed out unless a test resets this field.
  int32_t nextEvent = 1;
  std::vector<int32_t> playerTargets;
  std::vector<int32_t> sounds;
  int32_t ticksSinceDelivery = 0;
  int32_t towersWithin = 0;
  bool towerNear = false;
  int32_t moduleEffect = 0;
  std::vector<int32_t> pickups;
  std::vector<std::pair<int32_t, int32_t>> deliveries;  // walker, kind
  std::vector<std::pair<int32_t, int32_t>> models;      // walker, model
  std::vector<std::pair<uint32_t, int32_t>> podQueries, pooledQueries;  // flags, squared range

  int32_t GameTick() override { return tick; }
  // The id is stored before the increment, so the returned value equals events.back().id. The two
  // trailing arguments are dropped and the event does not fire by itself.
  int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t, intptr_t) override {
    events.push_back({nextEvent, delay, handle});
    return nextEvent++;
  }
  // Succeeds for any id, even an unknown or already cancelled one, and leaves the entry in events;
  // compare both lists to see what is still scheduled.
  bool CancelTimedEvent(int32_t id) override {
    cancelled.push_back(id);
    return true;
  }
  void SetPlayerTarget(int32_t id) override { playerTargets.push_back(id); }
  void PlayRandomMultimediaSound(int32_t group) override { sounds.push_back(group); }
  int32_t TicksSinceDelivery(int32_t) override { return ticksSinceDelivery; }
  int32_t CountTowersWithin(int32_t, const Vec3i&, int32_t) override { return towersWithin; }
  bool IsTowerWithin(int32_t, const Vec3i&, int32_t) override { return towerNear; }
  void PodPickupModule(int32_t id) override { pickups.push_back(id); }
  void RequestDelivery(int32_t id, int32_t kind) override { deliveries.push_back({id, kind}); }
  int32_t ModuleEffectWord(int32_t) override { return moduleEffect; }
  void SetModel(int32_t id, int32_t model) override { models.push_back({id, model}); }
  // Nothing is reported back to the handle, so a test that wants a pod found must send that
  // message itself.
  void QueryPodsInRange(ObjectHandle, const Vec3i&, int32_t, int32_t sq, uint32_t flags,
                        intptr_t) override {
    podQueries.push_back({flags, sq});
  }
  void QueryPooledObjectsInRange(ObjectHandle, const Vec3i&, int32_t, int32_t sq, uint32_t flags,
                                 intptr_t) override {
    pooledQueries.push_back({flags, sq});
  }
};

// A receiver that records the messages sent to its handle.
struct Receiver {
  std::vector<ObjectMessage> got;
  // Returned to the sender of every message, whatever its code.
  intptr_t answer = 0;
};

// The cast is unchecked: while the fixture is active, a MSG_ROBOT or MSG_SCRIPT handle has to be
// allocated with a Receiver behind it, not a FakeObject.
inline intptr_t ReceiverHandler(void* object, const ObjectMessage& m) {
  auto* r = static_cast<Receiver*>(object);
  r->got.push_back(m);
  return r->answer;
}

// A derived fixture with its own SetUp must call this one first, since GiveHandle needs both
// tables.
class AiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateHandleTable();
    CreateIdMap();
    // The previous world is kept for TearDown, because this one is a member and dies with the
    // fixture.
    previousWorld_ = SetAiWorld(&world);
    RegisterMessageHandler(MSG_ROBOT, &ReceiverHandler, &previousRobot_);
    RegisterMessageHandler(MSG_SCRIPT, &ReceiverHandler, &previousScript_);
    savedMultiplayer_ = Multiplayer;
    savedScript_ = ScriptHandle;
    Multiplayer = 0;
    ScriptHandle = AllocHandle(MSG_SCRIPT, &script);
    // A fixed seed makes the random draws repeat from run to run.
    quarn::srand(1);
  }
  // Puts the globals, handlers and world back before the tables go, so the next test finds what
  // was there before this one.
  void TearDown() override {
    Multiplayer = savedMultiplayer_;
    ScriptHandle = savedScript_;
    RegisterMessageHandler(MSG_ROBOT, previousRobot_);
    RegisterMessageHandler(MSG_SCRIPT, previousScript_);
    SetAiWorld(previousWorld_);
    FreeIdMap();
    FreeHandleTable();
  }

  // An owner whose handle reaches a recording receiver.
  void GiveHandle(FakeObject& object, Receiver& receiver) {
    // Messages reach the receiver, not the object, so the receiver must outlive the use of the
    // handle.
    object.handle = AllocHandle(MSG_ROBOT, &receiver);
    // Registers the id as it is now, so object.id has to be set before the call.
    RegisterId(object.id, object.handle);
  }

  FakeWorld world;
  Receiver script;

 private:
  AiWorld* previousWorld_ = nullptr;
  MessageHandler previousRobot_ = nullptr;
  MessageHandler previousScript_ = nullptr;
  int savedMultiplayer_ = 0;
  int savedScript_ = -1;
};

}  // namespace aitest
