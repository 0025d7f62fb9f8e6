// localserver PORT: our game server for tests and local play on this machine.
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>

#include "tools/localserver/local_server.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: localserver PORT\n");
    return 2;
  }
  char* end = nullptr;
  const long port = std::strtol(argv[1], &end, 10);
  if (*end || port < 1 || port > 65535) {
    std::fprintf(stderr, "localserver: bad port '%s'\n", argv[1]);
    return 2;
  }
  LocalServer server(static_cast<uint16_t>(port));
  if (!server.ok()) {
    std::fprintf(stderr, "localserver: %s\n", server.error().c_str());
    return 1;
  }
  std::printf("localserver: listening on udp port %d\n", server.port());
  std::fflush(stdout);
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(server.socket(), &set);
    timeval wait{0, 50000};  // resends and keep-alives run between datagrams too
    select(server.socket() + 1, &set, nullptr, nullptr, &wait);
    server.Step();
  }
}
