/*
 * Turns a udp address text into a datagram transport and moves payloads through it, each behind an
 * eight-byte header with the payload length and a zero word, both big-endian. A socket error while
 * sending or receiving makes a transport dead for good, and the whole layer shares one error text.
 * Byte counts use the connection timers' clock, so NetLayerStartup, which resets that clock, comes
 * before the first transport. Wait is the one place here that passes time.
 */
#include "game/net/transport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/net/byte_order.h"
#include "game/net/net_timers.h"
#include "game/net/udp_port.h"
#include "platform/net/winsock.h"
#include "platform/win32/clock.h"

namespace {

std::string errorText;

// A dotted IPv4 address with four parts of 0..255.
bool ParseDotted(const std::string& text, uint32_t* host) {
  uint32_t value = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    uint32_t part = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      part = part * 10 + uint32_t(text[i] - '0');
      ++i;
      ++digits;
    }
    if (part > 255) return false;
    value = value << 8 | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  *host = value;
  return true;
}

// The port is owned as soon as it opens, so each early return closes the socket. A bound transport
// starts with its own bind address as the peer and must receive a datagram before it has anyone to
// answer.
std::unique_ptr<Transport> Create(const char* text, bool bound) {
  const ParsedAddress parsed = ParseNetAddress(text);
  if (parsed.error) {
    SetNetError("Bad address specified.");
    return nullptr;
  }
  UdpPort::OpenError error;
  std::unique_ptr<UdpPort> port = UdpPort::Open(bound, parsed.address, &error);
  switch (error) {
    case UdpPort::OpenError::None: break;
    case UdpPort::OpenError::Socket: SetNetError("Failed to create socket."); return nullptr;
    case UdpPort::OpenError::NonBlock: SetNetError("Failed to set nonblock."); return nullptr;
    case UdpPort::OpenError::SetOption: SetNetError("Failed setsockopt."); return nullptr;
    case UdpPort::OpenError::Bind: SetNetError("Failed bind."); return nullptr;
  }
  // A client hears only its server; a server that is not there is then a receive error at once.
  if (!bound && !port->ConnectTo(parsed.address)) {
    SetNetError("Failed to create socket.");
    return nullptr;
  }
  return std::make_unique<Transport>(std::move(port), parsed.address, !bound);
}

}  // namespace

const std::string& NetErrorText() { return errorText; }
void SetNetError(const std::string& text) { errorText = text; }

bool NetLayerStartup() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    SetNetError("Failed to start the socket library.");
    return false;
  }
  // Drops the timers still in the list and restarts the ids at 1, so connections have to add
  // theirs after this.
  ConnectionTimers().Initialise();
  errorText.clear();
  return true;
}

void NetLayerShutdown() { WSACleanup(); }

// Finished seconds feed a moving average: 100 bytes in the first and 200 in the next give 100,
// then 0.1 * 200 + 0.9 * 100 = 110. Seconds skipped between two calls are not averaged as zeros,
// so idle time is recorded only by regular calls with n = 0.
void RateCounter::Count(int32_t n, uint32_t nowMs) {
  const uint32_t now = nowMs / 1000;
  if (!started) {
    started = true;
    second = now;
  }
  if (now != second) {
    // Silence before the first traffic is ignored, which leaves the average at -1.
    if (bytes > 0 || average >= 0.0) {
      lastSecond = bytes;
      average = average < 0.0 ? bytes : 0.1 * bytes + 0.9 * average;
      if (bytes > maximum) maximum = bytes;
    }
    second = now;
    bytes = 0;
  }
  // The first count of a new second belongs to that second.
  bytes += n;
}

std::string RateCounter::Text() const {
  char text[96];
  std::snprintf(text, sizeof text, "Cur: %d  Ave: %f  Max: %d", lastSecond, average, maximum);
  return text;
}

ParsedAddress ParseNetAddress(const char* text) {
  ParsedAddress out;
  if (!text) {
    out.error = 22;
    return out;
  }
  std::string s = text;
  if (s.rfind("tcp://", 0) == 0) {
    out.error = 93;  // stream sockets are not carried
    return out;
  }
  if (s.rfind("udp://", 0) != 0) {
    out.error = 22;
    return out;
  }
  s = s.substr(6);
  const size_t colon = s.rfind(':');
  if (colon == std::string::npos) {
    out.error = 22;
    return out;
  }
  const std::string host = s.substr(0, colon);
  const std::string port = s.substr(colon + 1);
  long number = 0;
  if (const servent* service = port.empty() ? nullptr : getservbyname(port.c_str(), "udp")) {
    number = ntohs(static_cast<uint16_t>(service->s_port));
  } else {
    char* end = nullptr;
    number = port.empty() ? 0 : std::strtol(port.c_str(), &end, 10);
    // Trailing characters, as in "4000x", turn the number into 0, which the range check below
    // rejects as error 2.
    if (end && *end) number = 0;
  }
  if (number <= 0 || number > 65535) {
    out.error = 2;
    return out;
  }
  out.address.port = static_cast<uint16_t>(number);
  if (!host.empty() && !ParseDotted(host, &out.address.host)) {
    out.error = 2;
    return out;
  }
  return out;
}

std::string FormatNetAddress(const NetAddress& a) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%d", a.host >> 24, (a.host >> 16) & 255,
                (a.host >> 8) & 255, a.host & 255, a.port);
  return text;
}

std::unique_ptr<Transport> Transport::CreateClient(const char* address) { return Create(address, false); }
std::unique_ptr<Transport> Transport::CreateBound(const char* address) { return Create(address, true); }

Transport::Transport(std::unique_ptr<DatagramPort> port, const NetAddress& peer, bool peerFixed)
    : port_(std::move(port)), peer_(peer), peerFixed_(peerFixed) {}

Transport::~Transport() {
  std::fprintf(stderr, "NetStats:\nIn: %s\nOut: %s\n", in_.Text().c_str(), out_.Text().c_str());
}

// No path leads back to kReady: from here on Send and Receive refuse at once.
void Transport::Die(const std::string& text) {
  SetNetError(text);
  state_ = kDead;
}

int Transport::Send(const uint8_t* data, size_t length) {
  if (state_ == kDead) {
    SetNetError("Socket is dead.");
    return -1;
  }
  if (!port_) {
    SetNetError("Sending to bad socket.");
    return -1;
  }
  if (length > kMaxPayload) {
    SetNetError("Datagram too large.");
    return -1;
  }
  uint8_t frame[kFrameBytes + kMaxPayload];
  PutU32BE(frame, static_cast<uint32_t>(length));
  PutU32BE(frame + 4, 0);
  if (length) std::memcpy(frame + kFrameBytes, data, length);
  if (!port_->SendTo(peer_, frame, kFrameBytes + length)) {
    char text[64];
    std::snprintf(text, sizeof text, "Failed write.  Error: %d", port_->LastError());
    Die(text);
    return -1;
  }
  out_.Count(static_cast<int32_t>(length), ConnectionTimers().Now());
  return 0;
}

int Transport::Receive(uint8_t* buffer, size_t size) {
  truncated_ = false;
  if (state_ == kDead) {
    SetNetError("Socket is dead.");
    return -1;
  }
  if (!port_) {
    SetNetError("Receiving from bad socket.");
    return -1;
  }
  // One byte more than the largest frame of 1028, so an oversized datagram shows up as 1029 bytes
  // and is dropped instead of passing for a full one.
  uint8_t frame[kFrameBytes + kMaxPayload + 1];
  for (;;) {
    NetAddress from;
    const int got = port_->ReceiveFrom(frame, sizeof frame, &from);
    if (got == DatagramPort::kWouldBlock) return 0;
    if (got < 0) {
      Die("Failed header read.");
      return -1;
    }
    if (peerFixed_ && !(from == peer_)) continue;  // only the server speaks to a client
    const size_t n = static_cast<size_t>(got);
    // Too short, longer than any peer sends, or a length that disagrees with the bytes: dropped.
    if (n < kFrameBytes || n > kFrameBytes + kMaxPayload || GetU32BE(frame) != n - kFrameBytes) continue;
    // Set only after the frame check, so a malformed datagram does not redirect the replies; one
    // with an empty payload still does.
    if (!peerFixed_) peer_ = from;
    const size_t length = n - kFrameBytes;
    const size_t copied = length < size ? length : size;
    // With a payload of 150 bytes and size 100, the caller gets 100 and the other 50 are lost,
    // since the datagram has already left the socket.
    truncated_ = copied < length;
    if (copied) std::memcpy(buffer, frame + kFrameBytes, copied);
    in_.Count(static_cast<int32_t>(length), ConnectionTimers().Now());
    // An empty payload says nothing; the caller cannot tell it from "none waiting", so skip it.
    if (length == 0) continue;
    return static_cast<int>(copied);
  }
}

int Transport::Wait(uint32_t timeoutMs, std::vector<Transport*>& list) {
  // A dead transport or one without a port counts as ready, so the caller meets its error at the
  // next Receive instead of waiting. It also means that port_ is set for each transport in the
  // select loop below.
  auto ready = [](Transport* t) { return t->state_ == kDead || !t->port_ || t->port_->Readable(); };
  std::vector<Transport*> found;
  for (Transport* t : list) {
    if (ready(t)) found.push_back(t);
  }
  if (found.empty() && timeoutMs > 0) {
    bool allSockets = !list.empty() && list.size() <= 64;
    int top = -1;
    fd_set set;
    FD_ZERO(&set);
    for (Transport* t : list) {
      const int s = t->port_->Socket();
      // A port without a usable descriptor cannot go into the set, and FD_SET at or past
      // FD_SETSIZE would write outside it.
      if (s < 0 || s >= FD_SETSIZE) {
        allSockets = false;
        break;
      }
      FD_SET(s, &set);
      if (s > top) top = s;
    }
    platform::Clock& clock = platform::GetClock();
    // A real select would not move a substituted clock forward, so it is used only with the system
    // clock.
    if (allSockets && dynamic_cast<platform::SystemClock*>(&clock)) {
      timeval wait{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
      if (select(top + 1, &set, nullptr, nullptr, &wait) < 0) {
        SetNetError(std::strerror(WSAGetLastError()));
        return -1;
      }
    } else {
      // Nothing here wakes a wait early: pass the time on the platform clock.
      clock.SleepMs(timeoutMs);
    }
    // Asks the ports again rather than reading the set, which serves the sleep path too. After a
    // plain timeout the list comes back empty, so the caller has to fill it again before the next
    // wait.
    for (Transport* t : list) {
      if (ready(t)) found.push_back(t);
    }
  }
  list = found;
  return static_cast<int>(found.size());
}
