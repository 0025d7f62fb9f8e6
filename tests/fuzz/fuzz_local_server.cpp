// Fuzz target: the test server (tools/localserver) reading what its players send, over
// loopback UDP on a fake clock. Two players join (hello with a key); the input is then records,
// each a byte that picks how it arrives, a 16-bit little-endian length and its bytes: 0 and 1 a
// game message that player 0 or 1 sends sequenced, 2 one that player 0 sends unsequenced, 3 a
// raw datagram from a socket of its own (a stranger's, or a player's bytes past the connection
// layer). Time moves 50 ms after every record and the server and the players are serviced.
// fuzz-libs: localserver_lib
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/net/net_timers.h"
#include "platform/win32/clock.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tools/localserver/local_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzquiet::QuietStderr quiet;
  platform::FakeClock clock(1000);
  platform::ScopedClock scoped(&clock);
  ConnectionTimers().Initialise();
  LocalServer server(0);
  if (!server.ok()) return 0;
  server.SetLog([](const std::string&) {});
  clock.SetSleepHook([&server](uint32_t) { server.Step(); });
  const std::string address = "udp://127.0.0.1:" + std::to_string(server.port());
  std::unique_ptr<CONN> players[2];
  const char* keys[2] = {"red", "blue"};
  for (int i = 0; i < 2; ++i) {
    players[i] = CONN::Connect(address.c_str(), keys[i]);
    if (!players[i]) return 0;
    MessageBuffer b;
    HelloMessage{keys[i], 1}.Write(b);
    players[i]->SendSequenced(0, b.data(), b.length());
  }
  const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto service = [&] {
    clock.Advance(50);
    server.Step();
    std::vector<CONN*> list{players[0].get(), players[1].get()};
    CONN::PollReady(list, 0);
    server.Step();
  };
  service();
  const uint8_t* p = data;
  const uint8_t* const end = data + size;
  while (end - p >= 3) {
    const uint8_t how = p[0] & 3;
    const size_t length = size_t(p[1]) | size_t(p[2]) << 8;
    p += 3;
    const size_t take = length < size_t(end - p) ? length : size_t(end - p);
    if (how <= 1) {
      players[how]->SendSequenced(0, p, take);
    } else if (how == 2) {
      players[0]->SendUnsequenced(0, p, take);
    } else if (stranger >= 0) {
      sendto(stranger, p, take, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    p += take;
    service();
  }
  if (stranger >= 0) close(stranger);
  clock.SetSleepHook(nullptr);
  return 0;
}
