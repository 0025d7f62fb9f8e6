#include "obj3d/effect_world_interface.h"

namespace {
// No world: nothing to spawn into, no ground, no panel.
class EmptyEffectWorld final : public EffectWorldInterface {
 public:
  void SpawnSmoke(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  bool GroundSegmentClear(const Vec3i&, const Vec3i&) override { return true; }
  void DisplayMessage(const char*) override {}
};

EmptyEffectWorld emptyWorld;
// Constant-initialised: a world installed while the program's statics are made is kept.
EffectWorldInterface* installedWorld = nullptr;
}  // namespace

void SetEffectWorld(EffectWorldInterface* world) { installedWorld = world; }

EffectWorldInterface& EffectWorld() { return installedWorld ? *installedWorld : emptyWorld; }
