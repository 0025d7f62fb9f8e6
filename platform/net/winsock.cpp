/*
 * Maps Winsock calls onto POSIX ones with errno as the only error store, so WSAGetLastError must
 * be read before another call changes it.
 */
#include "platform/net/winsock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int WSAStartup(WORD version, WSADATA* data) {
  if (data) *data = WSADATA{MAKEWORD(1, 1), MAKEWORD(1, 1)};
  return version == MAKEWORD(1, 1) ? 0 : WSAVERNOTSUPPORTED;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return errno; }

int closesocket(SOCKET s) { return close(s) == 0 ? 0 : SOCKET_ERROR; }

int ioctlsocket(SOCKET s, long cmd, unsigned long* arg) {
  if (cmd != FIONBIO_REQUEST || !arg) {
    errno = EINVAL;
    return SOCKET_ERROR;
  }
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return SOCKET_ERROR;
  // F_SETFL replaces the status flags together, so the others are carried over.
  const int wanted = *arg ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(s, F_SETFL, wanted) == 0 ? 0 : SOCKET_ERROR;
}
