// The game side of the mission script is not built yet: Load loads and checks the compiled
// script, but no event is delivered to it, so it never runs.
#include "game/script/script_seam.h"

#include "game/script/vkl_script.h"

namespace {

// A script machine whose requests reach nothing.
class InertScript : public VKLScript {
 public:
  int32_t CreateObject(int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t) override { return -1; }
  int32_t DestroyObject(int32_t) override { return 0; }
  int32_t Query(int32_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return 0; }
  void GameOver(const char*, int32_t) override {}
};

}  // namespace

MissionScript::MissionScript() = default;
MissionScript::~MissionScript() = default;

bool MissionScript::Load(const char* name) {
  if (!name) return false;
  machine_ = std::make_unique<InertScript>();
  return machine_->ScriptLoad(name);
}

int MissionScript::Start() { return 0; }

void MissionScript::Tick() { ++ticks_; }
