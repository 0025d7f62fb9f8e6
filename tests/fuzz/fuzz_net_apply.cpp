// Fuzz target: what the network makes a game do. The first byte picks: 0 - the rest is a list
// of datagram payloads (each a 16-bit little-endian length, then its bytes) decoded and applied
// to a game with a local walker and a robot, as network play receives them; 1 - the rest is
// console lines, as a configuration message hands them to the console (its gate open, as in a
// mission, so that every word the network reaches is tried); 2 - a sender id (32-bit
// little-endian), then chat text, as shown when it comes in. Console words write their files in
// a scratch folder, so give the fuzzer absolute corpus and artifact paths. The walker models
// come from the built game directory named by QUARN_GAME_DIR; without it the target does
// nothing.
// fuzz-libs: game
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/console/console.h"
#include "game/net/net_play.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/kinds/kind_names.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/fuzz_world.h"
#include "tests/test_support.h"

namespace {

// Every walker but the local one goes, so inputs do not pile walkers up.
void RemoveOtherWalkers() {
  std::vector<PodObject*> others;
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod))
    if (pod != GetPlayerPod()) others.push_back(pod);
  for (PodObject* pod : others) RemovePod(pod);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool ready = [] {
    if (!fuzzworld::SetUp()) return false;
    Multiplayer = 1;  // as in network play
    OpenConsoleGate();  // as once the mission has loaded
    return true;
  }();
  if (!ready || size < 1) return 0;
  fuzzquiet::QuietStderr quiet;
  AddRobot(Vec3i{0, 0, 0}, "bot", 2, E_POD_MK1);
  const uint8_t* p = data + 1;
  const uint8_t* const end = data + size;
  switch (data[0] % 3) {
    case 0:
      while (end - p >= 2) {
        const size_t length = size_t(p[0]) | size_t(p[1]) << 8;
        p += 2;
        const size_t take = length < size_t(end - p) ? length : size_t(end - p);
        ReceiveGameMessage(p, take);
        p += take;
      }
      break;
    case 1: {
      std::string text(reinterpret_cast<const char*>(p), size_t(end - p));
      size_t at = 0;
      while (at <= text.size()) {
        const size_t next = std::min(text.find('\n', at), text.size());
        ConsoleCommand(text.substr(at, next - at).c_str());
        at = next + 1;
      }
      break;
    }
    default: {
      int32_t sender = 0;
      for (int i = 0; i < 4 && p < end; ++i) sender |= int32_t(uint32_t(*p++) << (8 * i));
      ShowIncomingText(sender, std::string(reinterpret_cast<const char*>(p), size_t(end - p)).c_str());
      break;
    }
  }
  RemoveOtherWalkers();
  return 0;
}
