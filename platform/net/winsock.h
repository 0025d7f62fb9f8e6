// The socket library calls of the connection layer, over POSIX sockets.
#pragma once
#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include "platform/win32/types.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
constexpr long FIONBIO_REQUEST = 0x8004667E;  // the non-blocking switch of ioctlsocket
constexpr int WSAEWOULDBLOCK = EWOULDBLOCK;
constexpr int WSAVERNOTSUPPORTED = 10092;

struct WSADATA {
  WORD wVersion = 0;
  WORD wHighVersion = 0;
};

constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

// Version 1.1 only; 0 on success, WSAVERNOTSUPPORTED otherwise.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
// The error number of the last failed call on this thread.
int WSAGetLastError();
int closesocket(SOCKET s);
// FIONBIO_REQUEST with *arg != 0 makes the socket non-blocking, 0 blocking again.
int ioctlsocket(SOCKET s, long cmd, unsigned long* arg);
