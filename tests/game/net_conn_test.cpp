// The reliable connection: handshake, windows, acknowledgements, resends, round-trip arithmetic,
// what a datagram parse drops, and a long run over a lossy, duplicating, reordering link.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "inc/codec/compress_huff.h"
#include "tests/game/net_test_support.h"

namespace {

// Drives a client and a server connection in one thread, over an in-memory link and a fake clock,
// so that time and losses are set by the test. Side 0 of the link is the client and side 1 the
// server. Some tests send, advance the clock and poll; others hand a built datagram straight to
// ParseDatagram, which skips the link, its faults and its 8 leading bytes. Received messages are
// then drained from the other end and compared. The last two tests run long two-ended traffic over
// a faulty link and check order by numbers written into the messages.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A header word keeps its tag in the top three bits and its value in the rest: 0xC000 is tag 110
// with value 0, a loss of 0.
constexpr uint16_t kLoss0 = 0xC000;
// Tag 001 with the value 200. The receiver takes ten times the value as its send budget, so 200
// gives 2,000, the lowest budget there is.
constexpr uint16_t kRate200 = 0x2000 | 200;

// The parameters are the server's. Each flag describes one end's direction, so the client has to
// store it under the opposite name: what the server decompresses is what the client compresses.
TEST(ConnHandshakeTest, ConnectsAndStoresTheWelcomeFlagsCrosswise) {
  CONN::Params params;
  params.channels = 3;
  params.window = 8;
  params.decompressReceived = true;  // the server wants compressed input
  params.compressSent = false;
  ConnPair p(params);
  ASSERT_NE(p.client, nullptr) << NetErrorText();
  EXPECT_EQ(p.client->state(), CONN::kConnected);
  EXPECT_EQ(p.client->channelCount(), 3u);
  EXPECT_TRUE(p.client->compressSent()) << "the server's 'decompress my input' is our 'compress'";
  EXPECT_FALSE(p.client->decompressReceived());
  EXPECT_EQ(p.server->name(), "key") << "the server takes the hello's name";
  // Both ends agree: a compressed message arrives whole.
  ASSERT_EQ(p.client->SendSequenced(2, "hello there", 11), 0);
  p.Run(400);
  std::vector<int> channels;
  const auto got = ConnPair::Drain(*p.server, &channels);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Bytes("hello there"));
  EXPECT_EQ(channels[0], 2);
  EXPECT_EQ(p.server->state(), CONN::kConnected);
}

// The first data datagram has exactly the length of a hello, 10 + 16 + 38 = 64 bytes, so a server
// that told the two apart by length alone would take the message for a repeated hello and lose it.
TEST(ConnHandshakeTest, FirstDataDatagramOfHelloSizeIsData) {
  ConnPair p;
  ASSERT_NE(p.client, nullptr);
  // 10 header bytes + a 16-byte record + 38 bytes: as long as a hello.
  const std::string message(38, 'm');
  ASSERT_EQ(p.client->SendSequenced(0, message.data(), message.size()), 0);
  p.Run(400);
  // Proves that the sizes really coincide; if the record layout changed, the test would otherwise
  // pass without trying the case.
  ASSERT_EQ(p.link.Sent(0).back().size(), 8u + CONN::kHelloBytes);
  const auto got = ConnPair::Drain(*p.server);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Bytes(message));
  EXPECT_EQ(p.server->state(), CONN::kConnected);
}

// Nobody answers on side 1, so Connect runs through all its tries. It blocks, yet the test takes
// no real time because its waits advance the fake clock.
TEST(ConnHandshakeTest, GivesUpAfterAThousandAndOneTries) {
  platform::FakeClock clock(0);
  platform::ScopedClock scoped(&clock);
  ConnectionTimers().Initialise();
  MemoryLink link;
  EXPECT_EQ(CONN::Connect(link.MakeTransport(0), "key"), nullptr);
  EXPECT_EQ(NetErrorText(), "Connection timed out");
  // Tries 0, 5, 10 and so on up to 1,000 send a hello: 1000 / 5 + 1 = 201.
  EXPECT_EQ(link.Sent(0).size(), 201u) << "a hello every fifth try";
  EXPECT_EQ(clock.NowMs(), 1001u * 100u) << "each try waits 100 ms";
  const auto& hello = link.Sent(0)[0];
  ASSERT_EQ(hello.size(), 8u + 64u);
  // Reading the name as a C string also checks that a zero byte ends it inside the 64-byte hello.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(hello.data() + 8)), "key");
}

// A welcome with a wrong name, or with a channel count or window outside 1 to 1,024, does not end
// the attempt. It is passed over, and the client goes on trying until it times out.
TEST(ConnHandshakeTest, RefusesWelcomesItCannotTake) {
  struct Case {
    const char* what;
    const char* name;
    uint32_t channels, window;
  } cases[] = {
      {"another name", "other", 1, 16},  {"no channels", "key", 0, 16},
      {"too many channels", "key", 1025, 16}, {"window 0", "key", 1, 0},
      {"window over 1024", "key", 1, 1025},
  };
  for (const Case& c : cases) {
    platform::FakeClock clock(0);
    platform::ScopedClock scoped(&clock);
    ConnectionTimers().Initialise();
    MemoryLink link;
    // The welcome is a 64-byte name field padded with zeros, followed by five big-endian words of
    // four bytes: the channel count, the window and three zeros.
    std::vector<uint8_t> welcome(64, 0);
    std::memcpy(welcome.data(), c.name, std::strlen(c.name));
    for (uint32_t v : {c.channels, c.window, 0u, 0u, 0u}) PutBE(welcome, v, 4);
    // Connect blocks this thread, so the welcome has to be injected from inside its waits. A new
    // one is queued whenever the last has been read, which offers the bad welcome again and again
    // instead of once.
    clock.SetSleepHook([&](uint32_t) {
      if (link.Queue(0).empty()) link.Inject(0, link.Address(1), Framed(welcome));
    });
    EXPECT_EQ(CONN::Connect(link.MakeTransport(0), "key"), nullptr) << c.what;
    EXPECT_EQ(NetErrorText(), "Connection timed out") << c.what;
  }
}

// Sequences 0 to 15 fill the window of 16, and the 17th message, sequence 16, goes to the backlog.
// The send still returns 0: a full window delays a message and is no error.
TEST(ConnWindowTest, SeventeenthMessageWaitsForAFreeSlot) {
  ConnPair p;  // W = 16
  p.link.SetFaults({100, 0, 0});  // nothing arrives: no acknowledgements
  for (int i = 0; i < 17; ++i) ASSERT_EQ(p.client->SendSequenced(0, "m", 1), 0);
  EXPECT_EQ(p.client->backlogSize(), 1u);
  p.link.SetFaults({});
  // The server's acknowledgement of sequence 0 frees slot 0; the next poll sends the 17th.
  p.link.Inject(0, p.link.Address(1), Framed(RawDatagram(0, {0x8001, kLoss0, kRate200}, AckRecord(0, 0))));
  p.client->Service();
  EXPECT_EQ(p.client->backlogSize(), 0u) << "sent without any further send call";
}

// The two datagrams have different numbers, 0 and 1, but carry the same message sequence 0, so the
// repeat has to be recognised by the message and not by the datagram. It is acknowledged again
// because the first acknowledgement may have been lost, and without one the sender would keep
// resending.
TEST(ConnWindowTest, OldDuplicateIsAcknowledgedAgainButNotDelivered) {
  ConnPair p;
  const auto first = RawDatagram(0, {0x4001, kLoss0, kRate200}, MessageRecord(0, 0, true, 0xFFFFFFFF, Bytes("a")));
  ASSERT_TRUE(p.server->ParseDatagram(first.data(), first.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server).size(), 1u);
  const size_t sentBefore = p.link.Sent(1).size();
  const auto again = RawDatagram(1, {0x4001, kLoss0, kRate200}, MessageRecord(0, 0, true, 0xFFFFFFFF, Bytes("a")));
  ASSERT_TRUE(p.server->ParseDatagram(again.data(), again.size()));
  EXPECT_TRUE(ConnPair::Drain(*p.server).empty());
  // Just past the flush period, so that a waiting acknowledgement goes out without any message to
  // carry it.
  p.clock.Advance(301);
  p.server->Service();
  ASSERT_GT(p.link.Sent(1).size(), sentBefore) << "the duplicate is acknowledged again";
  const auto& last = p.link.Sent(1).back();
  // Index 8 + 4 skips the link's 8 bytes and the 4-byte datagram number and lands on the high byte
  // of the first header word. The mask keeps its tag, and 0x80 is tag 100, an acknowledgement
  // count.
  EXPECT_EQ(last[8 + 4] & 0xE0, 0x80) << "the datagram carries an acknowledgement count";
}

// The datagram with one message record.
std::vector<uint8_t> OneMessage(uint32_t number, uint32_t sequence, bool sequenced, uint32_t previous,
                                const std::string& text) {
  // The previous field names the last sequenced message sent before this one, or 0xFFFFFFFF if
  // there was none. It lets the receiver tell a gap of lost states, which it may skip, from a lost
  // sequenced message, which it has to wait for.
  return RawDatagram(number, {0x4001, kLoss0, kRate200}, MessageRecord(0, sequence, sequenced, previous, Bytes(text)));
}

// Sequenced messages wait for the one they name as previous; unsequenced ones, the states, wait
// for nothing but are dropped once a newer state has been delivered.
TEST(ConnWindowTest, StatesComeAsTheyComeAndSequencedOnesInOrder) {
  ConnPair p;
  const uint32_t none = 0xFFFFFFFF;
  // Sequence 0 unsequenced (lost), 1 sequenced: delivered at once.
  auto d = OneMessage(0, 1, true, none, "s1");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("s1")}));
  // Sequence 2 sequenced is lost; the state 3 after it comes at once, the sequenced 4 waits.
  d = RawDatagram(1, {0x4002, kLoss0, kRate200},
                  [&] {
                    // Both records name 2 as their previous, and 2 has not come. Only the
                    // sequenced 4 is held for it.
                    auto b = MessageRecord(0, 3, false, 2, Bytes("u3"));
                    auto c = MessageRecord(0, 4, true, 2, Bytes("s4"));
                    b.insert(b.end(), c.begin(), c.end());
                    return b;
                  }());
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("u3")}));
  // The arrival of 2 releases two messages at once, itself and the 4 that waited, in sequence
  // order.
  d = OneMessage(2, 2, true, 1, "s2");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("s2"), Bytes("s4")}));
  // A state older than one already delivered is late and dropped; a newer one comes.
  d = OneMessage(3, 6, false, 4, "u6");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  d = OneMessage(4, 5, false, 4, "u5");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("u6")}));
}

TEST(ConnWindowTest, LostStatesBeyondTheWindowHoldNothingBack) {
  // W = 16. After the sequenced 0, the states 1 .. 40 are all lost: the sequenced 41 names 0 as
  // its previous, so everything between was a state that never comes again. It is taken and
  // acknowledged, and the window moves on past it.
  ConnPair p;
  auto d = OneMessage(0, 0, true, 0xFFFFFFFF, "s0");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  ASSERT_EQ(ConnPair::Drain(*p.server).size(), 1u);
  const size_t sentBefore = p.link.Sent(1).size();
  d = OneMessage(1, 41, true, 0, "s41");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("s41")}));
  p.clock.Advance(301);
  p.server->Service();
  ASSERT_GT(p.link.Sent(1).size(), sentBefore);
  const auto& ack = p.link.Sent(1).back();
  // An acknowledgement record is six bytes and closes the datagram, so the last six bytes can be
  // compared whole.
  EXPECT_EQ(std::vector<uint8_t>(ack.end() - 6, ack.end()), AckRecord(0, 41)) << "acknowledged";
  // A state that follows 41 moves the window past itself too (to 61): the sequenced 70, whose
  // previous 65 was lost, is held there until 65 comes.
  d = OneMessage(2, 60, false, 41, "u60");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  // After 41 the window covers 42 to 57, which leaves out 60, 65 and 70. Once 60 has moved its
  // start to 61 it covers 61 to 76, and both 65 and 70 have a slot.
  d = OneMessage(3, 70, true, 65, "s70");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("u60")}));
  d = OneMessage(4, 65, true, 41, "s65");
  ASSERT_TRUE(p.server->ParseDatagram(d.data(), d.size()));
  EXPECT_EQ(ConnPair::Drain(*p.server), (std::vector<std::vector<uint8_t>>{Bytes("s65"), Bytes("s70")}));
}

// A datagram is taken whole or not at all: one bad part has to keep its good records from being
// delivered too, and the connection has to live on.
TEST(ConnParseTest, DropsMalformedDatagramsWhole) {
  const uint32_t none = 0xFFFFFFFF;
  const auto good = MessageRecord(0, 0, true, none, Bytes("ok"));
  // One byte short, so the record's stated length runs past the end of the datagram.
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() - 1));
  // A good message followed by an acknowledgement for channel 5 on a one-channel connection. The
  // message comes first, so delivering records while still parsing would let it through before the
  // error is found.
  auto withAck = good;
  const auto badAck = AckRecord(5, 0);
  withAck.insert(withAck.end(), badAck.begin(), badAck.end());
  struct Case {
    const char* what;
    std::vector<uint8_t> datagram;
  } cases[] = {
      {"shorter than a header", {0, 0, 0, 1}},
      {"number 1,001 above the highest", RawDatagram(1001, {0x4001, kLoss0, kRate200}, good)},
      {"tag 011", RawDatagram(0, {0x6001, kLoss0, kRate200}, good)},
      {"tag 101", RawDatagram(0, {0x4001, 0xA001, kRate200}, good)},
      {"tag 111", RawDatagram(0, {0x4001, kLoss0, 0xE001}, good)},
      {"tag 000 with a value", RawDatagram(0, {0x4001, 0x0001, kRate200}, good)},
      {"more than 100 messages", RawDatagram(0, {0x4000 | 101, kLoss0, kRate200}, good)},
      {"channel beyond the count", RawDatagram(0, {0x4001, kLoss0, kRate200}, MessageRecord(1, 0, true, none, Bytes("x")))},
      {"record past the end", RawDatagram(0, {0x4001, kLoss0, kRate200}, cut)},
      {"acknowledgement of a channel beyond the count", RawDatagram(0, {0x4001, 0x8001, kLoss0}, withAck)},
      {"bytes after the records", RawDatagram(0, {0x4001, kLoss0, kRate200}, [&] { std::vector<uint8_t> b(good); b.insert(b.end(), uint8_t{0}); return b; }())},
  };
  for (const Case& c : cases) {
    // A fresh pair for each case, so that datagram numbers and sequences used in one do not affect
    // the next.
    ConnPair p;
    EXPECT_FALSE(p.server->ParseDatagram(c.datagram.data(), c.datagram.size())) << c.what;
    EXPECT_FALSE(p.server->HasDeliverable()) << c.what;
    EXPECT_NE(p.server->state(), CONN::kDead) << c.what;
  }
  // A well-formed number up to 1,000 above is taken.
  ConnPair p;
  const auto taken = RawDatagram(1000, {0x4001, kLoss0, kRate200}, good);
  EXPECT_TRUE(p.server->ParseDatagram(taken.data(), taken.size()));
  // The percentage is rounded down: 99.9 becomes 99.
  EXPECT_EQ(p.server->GetStatistics().lossPercent, 99) << "999 of 1,000 numbers missing";
}

// The same server connection gets both datagrams, so this also shows that the broken one leaves it
// fit to decode the next.
TEST(ConnParseTest, BrokenHuffmanDataIsDropped) {
  CONN::Params params;
  params.decompressReceived = true;
  ConnPair p(params);
  const uint8_t junk[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(p.server->ParseDatagram(junk, sizeof junk));
  // The same datagram compressed is taken.
  const auto plain = RawDatagram(0, {0x4001, kLoss0, kRate200}, MessageRecord(0, 0, true, 0xFFFFFFFF, Bytes("z")));
  uint8_t packed[1024];
  CompressHuff huff;
  const int n = huff.Compress(plain.data(), packed, plain.size(), sizeof packed);
  // Has to hold before the cast below, which would turn a negative result into a huge length.
  ASSERT_GT(n, 0);
  EXPECT_TRUE(p.server->ParseDatagram(packed, static_cast<size_t>(n)));
  EXPECT_TRUE(p.server->HasDeliverable());
}

// The budget is ten times the rate word's value but at least 2,000: 10 would give 100 and is
// raised to 2,000, while 201 gives 2,010.
TEST(ConnParseTest, RateWordSetsTheSendBudgetNeverBelowTwoThousand) {
  struct Case {
    uint16_t value;
    int32_t budget;
  } cases[] = {{0, 2000}, {10, 2000}, {200, 2000}, {201, 2010}, {1000, 10000}};
  for (const Case& c : cases) {
    ConnPair p;
    // The third word is 0, tag 000 without a value, which is accepted as an empty place; the same
    // tag with a value is refused as malformed.
    const auto d = RawDatagram(0, {static_cast<uint16_t>(0x2000 | c.value), kLoss0, 0});
    ASSERT_TRUE(p.client->ParseDatagram(d.data(), d.size()));
    EXPECT_EQ(p.client->sendBudget(), c.budget) << c.value;
  }
}

TEST(ConnSendTest, RefusesAMessageOverFourHundredEightyFourBytes) {
  ConnPair p;
  // One byte over the limit. Both kinds of send refuse it, and after the pop_back below the same
  // buffer has exactly the largest size and has to arrive intact on the still working connection.
  std::vector<uint8_t> big(CONN::kMaxMessage + 1, 'x');
  EXPECT_EQ(p.client->SendSequenced(0, big.data(), big.size()), -1);
  EXPECT_EQ(p.client->error(), "Can't send: Out of buffer");
  EXPECT_EQ(p.client->SendUnsequenced(0, big.data(), big.size()), -1);
  big.pop_back();
  EXPECT_EQ(p.client->SendSequenced(0, big.data(), big.size()), 0);
  p.Run(400);
  const auto got = ConnPair::Drain(*p.server);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], big);
  EXPECT_EQ(p.client->state(), CONN::kConnected);
}

TEST(ConnSendTest, LoneMessageLeavesWithinTheFlushPeriodOnce) {
  ConnPair p;
  const size_t before = p.link.Sent(0).size();
  ASSERT_EQ(p.client->SendSequenced(0, "x", 1), 0);
  EXPECT_EQ(p.link.Sent(0).size(), before) << "a small message waits for more";
  p.clock.Advance(301);
  std::vector<CONN*> list{p.client.get()};
  CONN::PollReady(list, 0);
  EXPECT_EQ(p.link.Sent(0).size(), before + 1);
  // 100 ms is less than the shortest resend timeout of 200 ms, so a second datagram here would be
  // a needless copy.
  p.clock.Advance(100);
  // Filled again so that the second poll does not depend on what the first left in the list.
  list = {p.client.get()};
  CONN::PollReady(list, 0);
  EXPECT_EQ(p.link.Sent(0).size(), before + 1) << "not again before its resend time";
}

TEST(ConnSendTest, UnsequencedWaitsBehindABacklogAndIsNeverResent) {
  ConnPair p;
  p.link.SetFaults({100, 0, 0});
  for (int i = 0; i < 17; ++i) p.client->SendSequenced(0, "m", 1);
  // With 16 messages in flight and one waiting, the state is discarded, yet the call returns 0.
  // The return value therefore does not tell a caller that a state was sent; the unchanged backlog
  // shows that it was not kept.
  EXPECT_EQ(p.client->SendUnsequenced(0, "u", 1), 0) << "dropped quietly behind the backlog";
  EXPECT_EQ(p.client->backlogSize(), 1u);
}

TEST(ConnResendTest, GivesUpAfterTwoHundredFiftyResends) {
  ConnPair p;
  p.link.SetFaults({100, 0, 0});
  ASSERT_EQ(p.client->SendSequenced(0, "x", 1), 0);
  // The limit of 400 rounds leaves room for the 250 resends and still ends the loop if the
  // connection fails to give up.
  for (int i = 0; i < 400 && p.client->state() != CONN::kDead; ++i) {
    p.clock.Advance(500);
    p.Poll();
  }
  EXPECT_EQ(p.client->state(), CONN::kDead);
  EXPECT_EQ(p.client->error(), "Too many resends");
  EXPECT_EQ(p.client->SendSequenced(0, "x", 1), -1) << "dead is final";
  std::vector<CONN*> list{p.client.get()};
  EXPECT_EQ(CONN::PollReady(list, 0), 1) << "a dead connection is reported";
}

TEST(ConnRoundTripTest, AcknowledgementsUpdateTheRoundTripEstimate) {
  ConnPair p;
  // The server's own acknowledgements must not reach the client, or they would add samples. The
  // ones built here go straight to ParseDatagram, and the clock alone decides the round trip.
  p.link.SetFaults({100, 0, 0});
  ASSERT_EQ(p.client->SendSequenced(0, "a", 1), 0);
  p.clock.Advance(100);
  auto ack = RawDatagram(0, {0x8001, kLoss0, kRate200}, AckRecord(0, 0));
  ASSERT_TRUE(p.client->ParseDatagram(ack.data(), ack.size()));
  // The first sample (100) replaces the starting guess of 500: the estimate is the measured round
  // trip at once, its deviation half of it, the timeout 100 + 2 * 50.
  EXPECT_EQ(p.client->GetStatistics().roundTrip, 100);
  EXPECT_EQ(p.client->deviation(), 50);
  EXPECT_EQ(p.client->resendTimeout(), 200);
  // Up to the eighth sample the estimate is their mean: 180 gives error 80, estimate 100 + 80 / 2,
  // deviation 50 + (80 - 50) / 4, timeout 140 + 2 * 57.
  ASSERT_EQ(p.client->SendSequenced(0, "a", 1), 0);
  p.clock.Advance(180);
  ack = RawDatagram(1, {0x8001, kLoss0, kRate200}, AckRecord(0, 1));
  ASSERT_TRUE(p.client->ParseDatagram(ack.data(), ack.size()));
  EXPECT_EQ(p.client->GetStatistics().roundTrip, 140);
  // Whole-number arithmetic: 30 / 4 counts as 7, so the deviation is 57 and not 57.5.
  EXPECT_EQ(p.client->deviation(), 57);
  EXPECT_EQ(p.client->resendTimeout(), 254);
  // A quick sample keeps the timeout at 200 or more.
  for (uint32_t s = 2; s < 12; ++s) {
    // The clock stands still between the send and its acknowledgement, so each of these ten
    // samples is 0 ms and pulls the estimate down. Here s serves both as datagram number and as
    // message sequence.
    ASSERT_EQ(p.client->SendSequenced(0, "a", 1), 0);
    ack = RawDatagram(s, {0x8001, kLoss0, kRate200}, AckRecord(0, s));
    ASSERT_TRUE(p.client->ParseDatagram(ack.data(), ack.size()));
  }
  EXPECT_GE(p.client->resendTimeout(), 200);
  // An acknowledgement after a resend adds 5 ms and counts the resends.
  const int32_t rtt = p.client->GetStatistics().roundTrip, timeout = p.client->resendTimeout();
  ASSERT_EQ(p.client->SendSequenced(0, "b", 1), 0);
  p.clock.Advance(static_cast<uint64_t>(timeout));
  p.Poll();  // the resend timer runs once
  // The message is sequence 12, since 0 to 11 are used up. The datagram number may jump from 11 to
  // 20, as gaps up to 1,000 are allowed.
  ack = RawDatagram(20, {0x8001, kLoss0, kRate200}, AckRecord(0, 12));
  ASSERT_TRUE(p.client->ParseDatagram(ack.data(), ack.size()));
  // The acknowledgement names a channel and a sequence but not which sending it answers, so after
  // a resend the elapsed time is no usable sample and a fixed 5 ms is added instead.
  EXPECT_EQ(p.client->GetStatistics().roundTrip, rtt + 5);
  EXPECT_EQ(p.client->resendTimeout(), timeout + 5);
  EXPECT_EQ(p.client->resendTotal(), 1);
}

TEST(ConnLossyLinkTest, TenThousandSequencedMessagesArriveOnceAndInOrder) {
  CONN::Params params;
  params.channels = 2;
  params.window = 32;
  ConnPair p(params);
  ASSERT_NE(p.client, nullptr);
  p.link.SetFaults({20, 20, 20});
  constexpr int kMessages = 10000;
  int sent = 0, unsequencedSent = 0;
  std::map<int, int> nextExpected = {{0, 0}, {1, 0}};
  int lastUnsequenced = -1, delivered = 0, unsequencedDelivered = 0;
  // The step limit ends the test if delivery stalls; the count checked after the loop then fails.
  for (int step = 0; step < 200000 && delivered < kMessages; ++step) {
    // Keep the backlog short, as a game does: a few messages a step.
    for (int k = 0; k < 4 && sent < kMessages && p.client->backlogSize() < 8; ++k, ++sent) {
      // Messages alternate between the two channels, each with its own numbering: the eighth, sent
      // = 7, is "s1:3", number 3 on channel 1.
      const std::string text = "s" + std::to_string(sent % 2) + ":" + std::to_string(sent / 2);
      ASSERT_EQ(p.client->SendSequenced(sent % 2, text.data(), text.size()), 0);
    }
    if (step % 3 == 0) {
      const std::string text = "u:" + std::to_string(unsequencedSent);
      if (p.client->SendUnsequenced(0, text.data(), text.size()) == 0) ++unsequencedSent;
    }
    p.clock.Advance(10);
    p.Poll();
    std::vector<int> channels;
    const auto got = ConnPair::Drain(*p.server, &channels);
    for (size_t i = 0; i < got.size(); ++i) {
      const std::string text(got[i].begin(), got[i].end());
      if (text[0] == 'u') {
        const int n = std::stoi(text.substr(2));
        // Greater, not equal to the next number: states may be lost, but a repeated or older one
        // fails.
        ASSERT_GT(n, lastUnsequenced) << "unsequenced messages come once and in order";
        lastUnsequenced = n;
        ++unsequencedDelivered;
        continue;
      }
      const int channel = text[1] - '0';
      ASSERT_EQ(channel, channels[i]);
      // Equality with the channel's own counter catches a loss, a repeat and a swap alike.
      ASSERT_EQ(std::stoi(text.substr(3)), nextExpected[channel]) << "channel " << channel;
      ++nextExpected[channel];
      ++delivered;
    }
    ASSERT_NE(p.client->state(), CONN::kDead) << p.client->error();
  }
  EXPECT_EQ(delivered, kMessages);
  EXPECT_GT(unsequencedDelivered, 0);
  EXPECT_GT(p.client->resendTotal(), 0) << "losses were made good by resends";
}

// One direction of a game's traffic: a state (unsequenced) every step and now and then a
// sequenced message (every 20th step: most numbers are states), each numbered; the receiving end checks that the sequenced ones come once and in
// order and the states never go back.
struct Talk {
  // Both ends are borrowed from the ConnPair, which has to outlive the Talk.
  CONN* from;
  CONN* to;
  // Since sequenced messages are numbered from 0 and come in order, the delivered count is also
  // the number expected next.
  int sent = 0, delivered = 0;
  int statesSent = 0, newestState = -1;

  void Send(int step) {
    // The dots make the state longer; std::stoi in Receive stops at the first of them, so the
    // number still reads back.
    const std::string state = "u:" + std::to_string(statesSent) + std::string(30, '.');
    if (from->SendUnsequenced(0, state.data(), state.size()) == 0) ++statesSent;
    if (step % 20 == 0) {
      const std::string text = "q:" + std::to_string(sent++);
      // A failed ASSERT leaves just this function, so the test itself has to ask HasFatalFailure
      // after playing.
      ASSERT_EQ(from->SendSequenced(0, text.data(), text.size()), 0) << from->error();
    }
  }
  void Receive() {
    for (const auto& got : ConnPair::Drain(*to)) {
      const std::string text(got.begin(), got.end());
      const int n = std::stoi(text.substr(2));
      if (text[0] == 'u') {
        ASSERT_GT(n, newestState) << "a state came again or after a newer one";
        newestState = n;
      } else {
        ASSERT_EQ(n, delivered) << "sequenced messages come once and in order";
        ++delivered;
      }
    }
  }
};

TEST(ConnLossyLinkTest, RecoversFromRunsOfLostDatagramsAndDeliversEverySequencedMessageOnceInOrder) {
  ConnPair p;  // one channel, window 16: what the game server gives
  ASSERT_NE(p.client, nullptr);
  p.Establish();
  p.link.SetFaults({10, 0, 0});
  Talk up{p.client.get(), p.server.get()}, down{p.server.get(), p.client.get()};
  int step = 0;
  // The step counter lives outside the lambda, so the rhythm of one sequenced message every 20
  // steps carries on from one call to the next.
  auto play = [&](int steps) {
    for (int i = 0; i < steps; ++i, ++step) {
      up.Send(step);
      down.Send(step);
      p.clock.Advance(10);
      p.Poll();
      up.Receive();
      down.Receive();
    }
  };
  struct Run {
    int side;  // -1: both ways at once
    int length;
  } runs[] = {{0, 16}, {1, 16}, {0, 32}, {1, 32}, {0, 64}, {1, 64}, {-1, 64}};
  // The runs are one, two and four windows long, in each direction and finally in both. They
  // follow one another on the same connection, so every run also starts from the state the last
  // recovery left.
  for (const Run& run : runs) {
    play(100);
    for (int side : {0, 1}) {
      if (run.side < 0 || run.side == side) p.link.LoseRun(side, run.length);
    }
    while (p.link.RunLeft(0) > 0 || p.link.RunLeft(1) > 0) play(1);
    if (HasFatalFailure()) return;
    // Recovered: within ten seconds every sequenced message sent up to the end of the run has
    // arrived, while the traffic goes on.
    const int upTarget = up.sent, downTarget = down.sent;
    for (int t = 0; t < 1000 && (up.delivered < upTarget || down.delivered < downTarget); ++t) play(1);
    if (HasFatalFailure()) return;
    EXPECT_GE(up.delivered, upTarget) << "client to server wedged after a run of " << run.length;
    EXPECT_GE(down.delivered, downTarget) << "server to client wedged after a run of " << run.length;
    ASSERT_EQ(p.client->state(), CONN::kConnected) << p.client->error();
    ASSERT_EQ(p.server->state(), CONN::kConnected) << p.server->error();
    // Stops at the first run that fails, since a wedged connection would make all later runs fail
    // as well.
    if (HasFailure()) return;
  }
  // The order check in Receive passes when no state arrives at all, so this makes sure that some
  // did.
  EXPECT_GT(up.newestState, 0);
  EXPECT_GT(down.newestState, 0);
}

}  // namespace
