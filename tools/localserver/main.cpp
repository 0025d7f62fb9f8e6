// localserver PORT: our game server for tests and local play on this machine.
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/localserver/local_server.h"

// Returns 2 for bad arguments and 1 when the server has no socket; otherwise it serves until the
// process is killed.
int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "loss") == 0)) {
    std::fprintf(stderr, "usage: localserver PORT [loss PERCENT]\n");
    return 2;
  }
  char* end = nullptr;
  const long port = std::strtol(argv[1], &end, 10);
  // Text after the digits leaves *end non-zero, so "80x" fails; an empty argument parses as 0 and
  // fails the range.
  if (*end || port < 1 || port > 65535) {
    std::fprintf(stderr, "localserver: bad port '%s'\n", argv[1]);
    return 2;
  }
  long loss = 0;
  if (argc == 4) {
    loss = std::strtol(argv[3], &end, 10);
    if (*end || loss < 0 || loss > 99) {
      std::fprintf(stderr, "localserver: bad loss '%s' (0 to 99 percent)\n", argv[3]);
      return 2;
    }
  }
  LocalServer server(static_cast<uint16_t>(port));
  if (!server.ok()) {
    std::fprintf(stderr, "localserver: %s\n", server.error().c_str());
    return 1;
  }
  server.SetLossPercent(static_cast<int>(loss));
  std::printf("localserver: listening on udp port %d\n", server.port());
  // Into a pipe stdout is block-buffered, and the endless loop below would leave this line unseen.
  std::fflush(stdout);
  for (;;) {
    // Set and timeout are rebuilt every round, since select may overwrite both.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(server.socket(), &set);
    timeval wait{0, 50000};  // resends and keep-alives run between datagrams too
    select(server.socket() + 1, &set, nullptr, nullptr, &wait);
    server.Step();
  }
}
