// A mission's world for the world-object tests: handles, ids, the collision grid and the object
// pools made as mission load makes them and freed again, plus a probe receiver that records
// the messages sent to its handle.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "demo_archives.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"

struct Probe {
  std::vector<ObjectMessage> got;
  static intptr_t Handle(void* object, const ObjectMessage& m) {
    static_cast<Probe*>(object)->got.push_back(m);
    return 1;
  }
  int Count(int32_t code) const {
    int n = 0;
    for (const ObjectMessage& m : got) n += m.code == code;
    return n;
  }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    quarn::srand(7);
    CreateHandleTable();
    CreateIdMap();
    CreateCollisionGrid();
    ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo models are not built";
    CreateEntityPools();
    RegisterMessageHandler(MSG_SCRIPT, &Probe::Handle, &savedScriptHandler_);
    probeHandle_ = AllocHandle(MSG_SCRIPT, &probe_);
  }
  void TearDown() override {
    FreeEntityPools();
    QPKAPI::UnlogAllLibs();
    FreeCollisionGrid();
    RegisterMessageHandler(MSG_SCRIPT, savedScriptHandler_);
    FreeIdMap();
    FreeHandleTable();
  }

  // CreateEntityByKind with a sub-kind, an id (0 = the next free one) and a position.
  static int32_t Make(int32_t kind, int32_t subKind = 0, int32_t id = 0,
                      const Vec3i& at = Vec3i{0, -1000, 0}, int32_t flags = 0) {
    return CreateEntityByKind(kind, subKind, id, at.x, at.y, at.z, 0, 0, 0, -1, flags, 0);
  }

  static GameObject* ById(int32_t id) { return PhysicsOfId(id); }

  EntityPools& P() { return *Entities(); }

  Probe probe_;
  ObjectHandle probeHandle_ = -1;
  MessageHandler savedScriptHandler_ = nullptr;
};
