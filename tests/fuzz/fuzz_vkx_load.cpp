// Fuzz target: loads the input as a compiled mission script and, when it loads, runs the start
// event and a few more events through a host that answers every request with a fixed value;
// then loads it once more as the mission's script object over recording game services and
// gives it the start event, object messages and a few ticks.
#include <cstddef>
#include <cstdint>

#include "game/object/message_codes.h"
#include "game/script/mission_script.h"
#include "game/script/script_codes.h"
#include "game/script/vkl_script.h"
#include "tests/game/script_recording_services.h"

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

  RecordingServices services;
  services.idMap = {{5, 50}, {6, 60}};
  services.inRange = {{script::kKindQuarnPod, 1, 0}};
  MissionScript mission(services);
  services.script = &mission;
  if (!mission.LoadImage("fuzz.vkx", data, size)) return 0;
  mission.Start();
  mission.HandleMessage(MSG_MYID, 5, -1, -1);
  mission.HandleMessage(MSG_ADDBUDDY, 6, script::kKindQuarnPod, -1);
  for (int i = 0; i < 3; ++i) mission.Tick();
  mission.HandleMessage(MSG_TEVENT, 600, 35, -1);
  mission.HandleMessage(MSG_DESTROY, 6, 5, -1);
  mission.SendEvent(1062);
  mission.Tick();
  return 0;
}
