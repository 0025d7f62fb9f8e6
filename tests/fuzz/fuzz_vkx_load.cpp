// Fuzz target: loads the input as a compiled mission script and, when it loads, runs the start
// event and a few more events through a host that answers every request with a fixed value.
#include <cstddef>
#include <cstdint>

#include "game/script/script_codes.h"
#include "game/script/vkl_script.h"

namespace {

class QuietScript : public VKLScript {
 public:
  int32_t CreateObject(int32_t, int32_t, int32_t, int32_t, int32_t, const char* name,
                       int32_t) override {
    if (name) (void)name[0];
    return 5;
  }
  int32_t DestroyObject(int32_t) override { return 0; }
  int32_t Query(int32_t request, intptr_t, intptr_t a2, intptr_t, intptr_t, intptr_t,
                intptr_t) override {
    if (request == script::ET_TIMERSTART) *reinterpret_cast<int32_t*>(a2) = 7;
    return 1;
  }
  void GameOver(const char*, int32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietScript script;
  if (!script.ScriptLoadImage("fuzz.vkx", data, size)) return 0;
  script.Event(script::ET_START);
  script.RegisterObject(5, script::kKindQuarnPod);
  script.Event(script::ET_TICK, 1);
  script.Event(script::ET_DESTROY, 5, 6);
  script.Event(script::ET_PATHPOINT, 5, 0);
  script.Event(script::ET_TIMEDEVENT, 7);
  script.Event(script::ET_SOUNDCOMPLETE);
  script.Event(script::ET_TICK, 2);
  (void)script.GetError();
  return 0;
}
