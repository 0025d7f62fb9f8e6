// The datagram transport: addresses, frames, what a receive drops, rate counters, dead sockets,
// and one real UDP round trip on the loopback interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/net/conn.h"
#include "game/net/net_timers.h"
#include "game/net/transport.h"
#include "game/net/udp_port.h"
#include "platform/win32/clock.h"
#include "tests/game/net_memory_link.h"

namespace {

// Builds the bytes of a datagram as they travel: a four-byte length with the high byte first, four
// zero bytes, then the payload. The length is given apart from the payload so that a test can make
// the two disagree. Frame(3, {7, 8, 9}) gives 0 0 0 3 0 0 0 0 7 8 9.
std::vector<uint8_t> Frame(uint32_t length, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length),
                              0, 0, 0, 0};
  for (uint8_t byte : payload) out.push_back(byte);
  return out;
}

TEST(NetAddressTest, ParsesOrRefuses) {
  struct Case {
    const char* text;
    int error;
    uint32_t host;
    uint16_t port;
  } cases[] = {
      {"udp://127.0.0.1:4000", 0, 0x7F000001, 4000},
      {"udp://:4000", 0, 0, 4000},
      {"udp://10.1.2.3:65535", 0, 0x0A010203, 65535},
      {"udp://127.0.0.1", 22, 0, 0},
      {"127.0.0.1:4000", 22, 0, 0},
      {"udp://127.0.0.1:0", 2, 0, 0},
      {"udp://127.0.0.1:", 2, 0, 0},
      {"udp://127.0.0.1:99999", 2, 0, 0},
      {"udp://127.0.0.1:12ab", 2, 0, 0},
      {"udp://256.0.0.1:4000", 2, 0, 0},
      {"udp://1.2.3:4000", 2, 0, 0},
      {"udp://1.2.3.4.5:4000", 2, 0, 0},
      {"udp://localhost:4000", 2, 0, 0},
      {"tcp://127.0.0.1:4000", 93, 0, 0},
      {"", 22, 0, 0},
  };
  for (const Case& c : cases) {
    const ParsedAddress parsed = ParseNetAddress(c.text);
    EXPECT_EQ(parsed.error, c.error) << c.text;
    // A refused text is checked for its error only; the zeros in those rows are fillers.
    if (c.error == 0) {
      EXPECT_EQ(parsed.address.host, c.host) << c.text;
      EXPECT_EQ(parsed.address.port, c.port) << c.text;
    }
  }
  EXPECT_EQ(ParseNetAddress(nullptr).error, 22);
  EXPECT_EQ(FormatNetAddress(NetAddress{0x7F000001, 4000}), "127.0.0.1:4000");
}

TEST(NetAddressTest, StreamAndBadAddressesGiveTheBadAddressError) {
  for (const char* text : {"tcp://127.0.0.1:4000", "udp://nohost:1", "nonsense"}) {
    // Clearing the text first proves that the message comes from this call and not from the
    // previous round of the loop.
    SetNetError("");
    EXPECT_EQ(Transport::CreateClient(text), nullptr) << text;
    EXPECT_EQ(NetErrorText(), "Bad address specified.") << text;
  }
}

class TransportTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so the shared connection timers start on the fake clock, at
  // 0.
  void SetUp() override { ConnectionTimers().Initialise(); }
  platform::FakeClock clock_{0};
  platform::ScopedClock scoped_{&clock_};
  MemoryLink link_;
};

TEST_F(TransportTest, SendFramesThePayload) {
  auto t = link_.MakeTransport(0);
  const uint8_t payload[3] = {7, 8, 9};
  ASSERT_EQ(t->Send(payload, 3), 0);
  ASSERT_EQ(link_.Sent(0).size(), 1u);
  EXPECT_EQ(link_.Sent(0)[0], Frame(3, {7, 8, 9}));
}

TEST_F(TransportTest, ReceiveSkipsMalformedDatagramsAndKeepsReading) {
  auto t = link_.MakeTransport(1);
  const NetAddress server = link_.Address(0);
  link_.Inject(1, server, {});                          // zero-length datagram
  link_.Inject(1, server, {0, 0, 0});                   // shorter than a frame
  link_.Inject(1, server, Frame(5, {1, 2, 3}));         // length says more than arrived
  link_.Inject(1, server, Frame(1, {1, 2, 3}));         // length says less than arrived
  link_.Inject(1, server, Frame(0, {}));                // an empty payload
  // This frame is well formed and only its sender is wrong: a client transport takes datagrams
  // from its server's address alone.
  link_.Inject(1, NetAddress{0x01020304, 4000}, Frame(2, {5, 5}));  // not the server
  link_.Inject(1, server, Frame(2, {4, 2}));
  uint8_t buffer[16] = {};
  // One call has to pass over the six datagrams above and return the seventh. Had a bad one ended
  // the read, the result would be 0 or -1 instead of 2.
  EXPECT_EQ(t->Receive(buffer, sizeof buffer), 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(t->state(), Transport::kReady) << "malformed datagrams never end the transport";
  EXPECT_EQ(t->Receive(buffer, sizeof buffer), 0) << "nothing else waits";
}

TEST_F(TransportTest, BoundTransportAnswersWhoeverSentLast) {
  // With false the transport is the bound side, which has no fixed server. It accepts a frame from
  // an unknown sender and makes that address its peer.
  auto t = link_.MakeTransport(1, false);
  const NetAddress stranger{0x0A000001, 7777};
  link_.Inject(1, stranger, Frame(1, {9}));
  uint8_t buffer[4];
  ASSERT_EQ(t->Receive(buffer, sizeof buffer), 1);
  EXPECT_EQ(t->peer(), stranger);
  EXPECT_EQ(t->PeerText(), "udp://10.0.0.1:7777");
}

TEST_F(TransportTest, ReceiveReportsAFrameThatDidNotFit) {
  auto t = link_.MakeTransport(1);
  link_.Inject(1, link_.Address(0), Frame(6, {1, 2, 3, 4, 5, 6}));
  uint8_t buffer[4] = {};
  // Six bytes arrive for a buffer of four. The result alone looks like a whole four-byte frame, so
  // a caller has to ask FrameTruncated to learn that the end is missing.
  EXPECT_EQ(t->Receive(buffer, sizeof buffer), 4) << "the length copied";
  EXPECT_TRUE(t->FrameTruncated());
  // The flag describes the latest receive only: a frame that fits clears it.
  link_.Inject(1, link_.Address(0), Frame(2, {1, 2}));
  EXPECT_EQ(t->Receive(buffer, sizeof buffer), 2);
  EXPECT_FALSE(t->FrameTruncated());
}

TEST_F(TransportTest, LargestPeerDatagramArrivesWhole) {
  auto sender = link_.MakeTransport(0);
  auto receiver = link_.MakeTransport(1);
  std::vector<uint8_t> payload(Transport::kMaxPayload);
  // The low byte of i * 7 goes through all 256 values before it repeats, so a lost or shifted byte
  // shows in the comparison.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(sender->Send(payload.data(), payload.size()), 0);
  std::vector<uint8_t> got(Transport::kMaxPayload);
  ASSERT_EQ(receiver->Receive(got.data(), got.size()), static_cast<int>(payload.size()));
  EXPECT_EQ(got, payload);
  // The length given is one more than the buffer holds, so this relies on the size being refused
  // before the data is read.
  EXPECT_EQ(sender->Send(payload.data(), payload.size() + 1), -1) << "more than any peer can take";
}

TEST(RateCounterTest, CountsWholeSecondsAndAverages) {
  RateCounter c;
  c.Count(100, 0);
  // 999 still belongs to the second that began at 0, so the bytes add up to 150.
  c.Count(50, 999);
  EXPECT_EQ(c.bytes, 150);
  // A negative average marks that there is none yet. The first finished second then sets it
  // directly to 150 instead of being blended with a made-up start value.
  EXPECT_LT(c.average, 0.0) << "no second has finished";
  c.Count(30, 1000);  // a new second: the 150 are its last second, the 30 count in the new one
  EXPECT_EQ(c.lastSecond, 150);
  EXPECT_DOUBLE_EQ(c.average, 150.0);
  EXPECT_EQ(c.maximum, 150);
  EXPECT_EQ(c.bytes, 30);
  // A count of 0 bytes still closes the running second. Its 30 bytes enter the average with a
  // weight of a tenth: 3 + 135 = 138, while the maximum stays at 150.
  c.Count(0, 2500);
  EXPECT_EQ(c.lastSecond, 30);
  EXPECT_DOUBLE_EQ(c.average, 0.1 * 30 + 0.9 * 150);
  EXPECT_EQ(c.maximum, 150);
  EXPECT_EQ(c.Text(), "Cur: 30  Ave: 138.000000  Max: 150");
}

TEST_F(TransportTest, ErrorTextIsReplacedNotGrown) {
  auto t = link_.MakeTransport(0);
  // The null data is never reached, because the length is over the limit and is refused first.
  t->Send(nullptr, Transport::kMaxPayload + 1);
  const std::string first = NetErrorText();
  for (int i = 0; i < 5; ++i) t->Send(nullptr, Transport::kMaxPayload + 1);
  EXPECT_EQ(NetErrorText(), first);
}

// A port on which every transfer fails. Readable answers true so that a receive goes on to the
// read, and ReceiveFrom gives -1, an error, where 0 would mean that nothing waits.
class FailingPort : public DatagramPort {
 public:
  bool SendTo(const NetAddress&, const uint8_t*, size_t) override { return false; }
  int ReceiveFrom(uint8_t*, size_t, NetAddress*) override { return -1; }
  bool Readable() override { return true; }
  int LastError() const override { return 111; }
};

TEST_F(TransportTest, SocketErrorsKillTheTransport) {
  Transport sending(std::make_unique<FailingPort>(), NetAddress{}, true);
  const uint8_t byte = 1;
  EXPECT_EQ(sending.Send(&byte, 1), -1);
  EXPECT_EQ(NetErrorText(), "Failed write.  Error: 111");
  EXPECT_EQ(sending.state(), Transport::kDead);
  // The second send fails with another text: the dead state is now what refuses it, no longer the
  // write.
  EXPECT_EQ(sending.Send(&byte, 1), -1);
  EXPECT_EQ(NetErrorText(), "Socket is dead.");

  // A fresh transport is needed, since the first is already dead and would not show the read
  // failure.
  Transport receiving(std::make_unique<FailingPort>(), NetAddress{}, true);
  uint8_t buffer[4];
  EXPECT_EQ(receiving.Receive(buffer, sizeof buffer), -1);
  EXPECT_EQ(NetErrorText(), "Failed header read.");
  std::vector<Transport*> list{&receiving};
  EXPECT_EQ(Transport::Wait(100, list), 1) << "a dead transport is reported by the wait";
}

TEST_F(TransportTest, WaitPassesTheTimeoutOnTheClockWhenNothingArrives) {
  auto t = link_.MakeTransport(1);
  std::vector<Transport*> list{t.get()};
  EXPECT_EQ(Transport::Wait(100, list), 0);
  // The wait spends its timeout on the injected clock, so the fake time moves from 0 to 100
  // exactly.
  EXPECT_EQ(clock_.NowMs(), 100u);
  link_.Inject(1, link_.Address(0), Frame(1, {1}));
  // The list is filled again so that the second wait does not depend on what the first left in it.
  list = {t.get()};
  EXPECT_EQ(Transport::Wait(100, list), 1);
  EXPECT_EQ(clock_.NowMs(), 100u) << "a readable transport is reported at once";
}

// No fake clock is installed here, because the datagrams pass through real sockets.
TEST(TransportUdpTest, LoopbackDatagramOfTheLargestSize) {
  ConnectionTimers().Initialise();
  // Port 0 is no address; a free port is found by binding to 0 and bound again by its number.
  UdpPort::OpenError error;
  uint16_t free = 0;
  // The probe lives only as long as the if statement, so its port is closed again before the
  // server binds it.
  if (auto probe = UdpPort::Open(true, NetAddress{0x7F000001, 0}, &error)) free = probe->LocalPort();
  ASSERT_NE(free, 0);
  const std::string address = "udp://127.0.0.1:" + std::to_string(free);
  auto server = Transport::CreateBound(address.c_str());
  ASSERT_NE(server, nullptr) << NetErrorText();
  auto client = Transport::CreateClient(address.c_str());
  ASSERT_NE(client, nullptr) << NetErrorText();
  std::vector<uint8_t> payload(510);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i ^ 0x5A);
  ASSERT_EQ(client->Send(payload.data(), payload.size()), 0);
  std::vector<Transport*> list{server.get()};
  ASSERT_EQ(Transport::Wait(2000, list), 1);
  std::vector<uint8_t> got(Transport::kMaxPayload);
  ASSERT_EQ(server->Receive(got.data(), got.size()), 510);
  // The buffer was sized for the largest payload; it is cut to the received length, or the vectors
  // would differ in size.
  got.resize(510);
  EXPECT_EQ(got, payload);
  // The answer goes back to the client, which takes it from its server only.
  ASSERT_EQ(server->Send(payload.data(), 10), 0);
  list = {client.get()};
  ASSERT_EQ(Transport::Wait(2000, list), 1);
  EXPECT_EQ(client->Receive(got.data(), got.size()), 10);
}

}  // namespace

namespace {

// Connecting to a closed UDP port on the same machine makes the system report an error on the
// socket. That read error kills the transport, so the handshake gives up instead of trying on in
// silence.
TEST(TransportUdpTest, AbsentServerEndsTheHandshakeAtOnce) {
  platform::FakeClock clock(0);
  platform::ScopedClock scoped(&clock);
  ConnectionTimers().Initialise();
  UdpPort::OpenError error;
  uint16_t closed = 0;
  if (auto probe = UdpPort::Open(true, NetAddress{0x7F000001, 0}, &error)) closed = probe->LocalPort();
  ASSERT_NE(closed, 0);  // the probe is closed again: nothing listens there
  const std::string address = "udp://127.0.0.1:" + std::to_string(closed);
  EXPECT_EQ(CONN::Connect(address.c_str(), "key"), nullptr);
  EXPECT_EQ(NetErrorText(), "Failed header read.");
  // The fake clock began at 0, so its reading is the time the handshake spent waiting.
  EXPECT_LT(clock.NowMs(), 1000u) << "not the full hundred seconds of tries";
}

}  // namespace
