// The local walker's state as network play sends it: through the network layer's entity-state
// message to a test server on an in-memory link, and back into another walker.
#include <gtest/gtest.h>

#include <vector>

#include "game/net/net_play.h"
#include "game/startup/mission_state.h"
#include "tests/game/net_test_support.h"
#include "tests/game/pods_test_support.h"

namespace pods_network_test {

class PodStateSendTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    pair.Establish();
    NetAdoptConnection(pair.client.release());
    Multiplayer = 1;
    AssignMessage assign;
    assign.playerId = 3;
    assign.nextId = 7000;
    assign.companion = 8000;
    MessageBuffer b;
    assign.Write(b);
    ASSERT_EQ(pair.server->SendSequenced(0, b.data(), b.length()), 0);
    pair.clock.Advance(301);
    pair.server->Service();
    PollNetwork();
    ASSERT_EQ(GetLocalPlayerId(), 3);
  }
  void TearDown() override {
    NetAdoptConnection(nullptr);
    Multiplayer = 0;
    PodTest::TearDown();
  }
  // The entity-state messages the server has received so far.
  std::vector<EntityStateMessage> ServerStates() {
    pair.clock.Advance(301);
    PollNetwork();
    std::vector<CONN*> server{pair.server.get()};
    CONN::PollReady(server, 0);
    std::vector<EntityStateMessage> out;
    for (const std::vector<uint8_t>& raw : ConnPair::Drain(*pair.server)) {
      MessageBuffer b;
      if (!b.Load(raw.data(), raw.size())) continue;
      uint8_t mark = 0, type = 0;
      if (!ReadMessageHeader(b, &mark, &type) || type != GM_ENTITY_STATE) continue;
      EntityStateMessage m;
      if (m.Read(b)) out.push_back(m);
    }
    return out;
  }

  ConnPair pair;
};

TEST_F(PodStateSendTest, TheLocalWalkersStateGoesOutAndComesBackIntoAnotherWalker) {
  // In network play the local walker comes from the server's player list.
  ASSERT_EQ(AddPod(3, "Me", 1, Vec3i{1000, -200, 3000}, E_POD_MK2, true), 3);
  PodObject* me = GetPlayerPod();
  ASSERT_NE(me, nullptr);
  me->heading = 1500;
  me->turretAngle = 300;
  me->pitch = 4000;
  me->inputFlags = 0x81;
  me->statusFlags = 0x10;
  me->legTimer[0] = 120;
  me->legTimer[1] = 7;
  me->legTimer[2] = 0;
  me->liftValue = 512;
  SendPodState();
  const std::vector<EntityStateMessage> sent = ServerStates();
  ASSERT_EQ(sent.size(), 1u);
  const EntityStateMessage& m = sent[0];
  EXPECT_EQ(m.sender, 3);
  EXPECT_EQ(m.a[0], 1000);
  EXPECT_EQ(m.a[1], -200);
  EXPECT_EQ(m.a[2], 3000);

  // The server passes it on as another player's: that walker takes the same state.
  PodObject* other = FindPodById(AddPod(9, "Other", 2, Vec3i{0, 0, 0}, E_POD_MK2, false));
  ASSERT_NE(other, nullptr);
  EntityStateMessage relayed = m;
  relayed.sender = 9;
  MessageBuffer b;
  relayed.Write(b);
  ASSERT_TRUE(ReceiveGameMessage(b.data(), b.length()));
  EXPECT_EQ(other->position, me->position);
  EXPECT_EQ(other->heading, 1500);
  EXPECT_EQ(other->turretAngle, 300);
  EXPECT_EQ(other->pitch & 0xFFF, 4000) << "the pitch crosses as a signed 16-bit word";
  EXPECT_EQ(other->inputFlags, 0x81);
  EXPECT_EQ(other->statusFlags, 0x10);
  EXPECT_EQ(other->legTimer[0], 120);
  EXPECT_EQ(other->legTimer[1], 7);
  EXPECT_EQ(other->legTimer[2], 0);
  EXPECT_EQ(other->liftValue, 512);
}

TEST_F(PodStateSendTest, NothingIsSentForADeadOrMissingWalkerOrOutsideNetworkPlay) {
  SendPodState();
  EXPECT_TRUE(ServerStates().empty()) << "no local walker";
  ASSERT_EQ(AddPod(3, "Me", 1, Vec3i{0, 0, 0}, E_POD_MK2, true), 3);
  GetPlayerPod()->alive = 0;
  SendPodState();
  EXPECT_TRUE(ServerStates().empty()) << "a dead walker";
  GetPlayerPod()->alive = 1;
  Multiplayer = 0;
  SendPodState();
  EXPECT_TRUE(ServerStates().empty()) << "single-player";
  Multiplayer = 1;
  SendPodState();
  EXPECT_EQ(ServerStates().size(), 1u);
}

}  // namespace pods_network_test
