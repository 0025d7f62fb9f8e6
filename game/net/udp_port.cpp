/*
 * Carries datagrams over one non-blocking socket that the object owns and closes. ConnectTo
 * decides how SendTo works afterwards, and the error number of a failed connect, send or receive
 * stays in error_ until another failure replaces it.
 */
#include "game/net/udp_port.h"

#include <cerrno>
#include <cstring>

#include "platform/net/winsock.h"

namespace {

sockaddr_in ToSockaddr(const NetAddress& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_addr.s_addr = htonl(address.host);
  out.sin_port = htons(address.port);
  return out;
}

}  // namespace

std::unique_ptr<UdpPort> UdpPort::Open(bool bound, const NetAddress& local, OpenError* error) {
  *error = OpenError::None;
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s == INVALID_SOCKET) {
    *error = OpenError::Socket;
    return nullptr;
  }
  // Owned from here on, so the failure returns below close the socket.
  std::unique_ptr<UdpPort> port(new UdpPort(s));
  unsigned long on = 1;
  if (ioctlsocket(s, FIONBIO_REQUEST, &on) == SOCKET_ERROR) {
    *error = OpenError::NonBlock;
    return nullptr;
  }
  if (bound) {
    int reuse = 1;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
      *error = OpenError::SetOption;
      return nullptr;
    }
    const sockaddr_in at = ToSockaddr(local);
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
      *error = OpenError::Bind;
      return nullptr;
    }
  }
  return port;
}

UdpPort::~UdpPort() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

bool UdpPort::ConnectTo(const NetAddress& peer) {
  const sockaddr_in at = ToSockaddr(peer);
  // For UDP this sends nothing, so success does not show that the peer exists.
  connected_ = connect(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
  if (!connected_) error_ = WSAGetLastError();
  return connected_;
}

bool UdpPort::SendTo(const NetAddress& to, const uint8_t* data, size_t length) {
  const sockaddr_in at = ToSockaddr(to);
  // Once connected, the address argument is ignored and the datagram goes to the fixed peer.
  const ssize_t sent = connected_ ? send(socket_, data, length, 0)
                                  : sendto(socket_, data, length, 0, reinterpret_cast<const sockaddr*>(&at), sizeof at);
  if (sent == static_cast<ssize_t>(length)) return true;
  // A short send leaves no system error, so a number is supplied for it.
  error_ = sent < 0 ? WSAGetLastError() : EMSGSIZE;
  return false;
}

int UdpPort::ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  const ssize_t got = recvfrom(socket_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&at), &size);
  if (got < 0) {
    error_ = WSAGetLastError();
    // An interrupted call also counts as nothing waiting, so the transport survives and a later
    // poll tries again.
    if (error_ == WSAEWOULDBLOCK || error_ == EAGAIN || error_ == EINTR) return kWouldBlock;
    return -1;
  }
  if (from) *from = NetAddress{ntohl(at.sin_addr.s_addr), ntohs(at.sin_port)};
  return static_cast<int>(got);
}

bool UdpPort::Readable() {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket_, &set);
  timeval zero{};
  // A pending socket error also makes the socket readable, so the next receive picks it up; a
  // failed select counts as not readable.
  return select(socket_ + 1, &set, nullptr, nullptr, &zero) > 0;
}

uint16_t UdpPort::LocalPort() const {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&at), &size) != 0) return 0;
  return ntohs(at.sin_port);
}
