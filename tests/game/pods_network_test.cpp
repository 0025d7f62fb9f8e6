// The walkers in network play, against a test server on an in-memory link: the local walker's
// state going out and coming back into another walker, the local walker made by the server's
// "new bot" with the player's own id, actions sent, the respawn message, and shots announced
// once with their id and speed.
#include <gtest/gtest.h>

#include <vector>

#include "game/projectiles/projectile.h"
#include "game/world/entity_manager.h"

#include "game/net/net_play.h"
#include "inc/startup/mission_state.h"
#include "tests/game/net_test_support.h"
#include "tests/game/pods_test_support.h"

namespace pods_network_test {

// Runs the walker code as a network client against a test server that lives in the same process,
// joined by an in-memory link with a clock of its own. Each test drives the client through server
// messages or direct calls, then reads what reached the server or what changed in the walkers. The
// client's connection is adopted by the network code during set-up, while the server end stays in
// the fixture. Nothing crosses by itself: a message arrives only after the clock is advanced and
// both ends are worked, which the sending and collecting helpers do.
class PodStateSendTest : public PodTest {
 protected:
  // The base set-up must come first, because it clears Multiplayer and the local player id. Only
  // then is network play switched on and the server's assignment delivered, which makes this
  // client player 3. The tests rely on that id: a message naming 3 means the local walker.
  void SetUp() override {
    PodTest::SetUp();
    pair.Establish();
    // release() hands the client end over, so pair.client is empty from here on and the tests
    // reach the client only through the network code.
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
  // The connection is taken out of the network code while the pair still exists, since the
  // fixture's members are destroyed only after this returns.
  void TearDown() override {
    NetAdoptConnection(nullptr);
    Multiplayer = 0;
    PodTest::TearDown();
  }
  // The game messages of one kind (by its header type, or the destroy acknowledgement's mark)
  // the server has received so far.
  template <typename M>
  std::vector<M> ServerGot(uint8_t type, bool ack = false) {
    // The client is polled before the server, so that what the client has queued is on the link
    // when the server looks for it.
    pair.clock.Advance(301);
    PollNetwork();
    std::vector<CONN*> server{pair.server.get()};
    CONN::PollReady(server, 0);
    std::vector<M> out;
    // Draining takes every waiting message, and those of other kinds are dropped by the checks
    // below. A second call therefore reports only what came since the first, and a test that wants
    // two kinds from one step cannot ask for them one after the other.
    for (const std::vector<uint8_t>& raw : ConnPair::Drain(*pair.server)) {
      MessageBuffer b;
      if (!b.Load(raw.data(), raw.size())) continue;
      uint8_t mark = 0, got = 0;
      if (!ReadMessageHeader(b, &mark, &got)) continue;
      // With ack set, only the mark decides and the type argument is ignored, which is why callers
      // pass 0. Otherwise the mark must be 0 and the type must match.
      if (ack ? mark != kDestroyAckMark : (mark != 0 || got != type)) continue;
      M m;
      if (m.Read(b)) out.push_back(m);
    }
    return out;
  }
  std::vector<EntityStateMessage> ServerStates() { return ServerGot<EntityStateMessage>(GM_ENTITY_STATE); }
  template <typename M>
  void ServerSends(const M& message) {
    MessageBuffer b;
    message.Write(b);
    // A failed assertion here leaves only this helper, not the test that called it; the helper
    // returns void because gtest's fatal assertions require that.
    ASSERT_EQ(pair.server->SendSequenced(0, b.data(), b.length()), 0);
    pair.clock.Advance(301);
    pair.server->Service();
    PollNetwork();
  }

  ConnPair pair;
};

TEST_F(PodStateSendTest, TheLocalWalkersStateGoesOutAndComesBackIntoAnotherWalker) {
  // In network play the local walker comes from the server's player list.
  ASSERT_EQ(AddPod(3, "Me", 1, Vec3i{1000, -200, 3000}, E_POD_MK2, true), 3);
  PodObject* me = GetPlayerPod();
  ASSERT_NE(me, nullptr);
  // The values differ from field to field, so two fields swapped in the message would show up in
  // the comparisons below.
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
  // The sender selects the walker that takes the state. Left at 3, the message would name the
  // local walker and not the second one.
  relayed.sender = 9;
  MessageBuffer b;
  relayed.Write(b);
  ASSERT_TRUE(ReceiveGameMessage(b.data(), b.length()));
  EXPECT_EQ(other->position, me->position);
  EXPECT_EQ(other->heading, 1500);
  EXPECT_EQ(other->turretAngle, 300);
  // Masking to 12 bits compares the angle and not its sign: 4000 and -96 both give 4000.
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
  // Exactly one state shows that the silence above came from the conditions and not from a dead
  // link. It would also expose a state queued by an earlier call and delivered late.
  EXPECT_EQ(ServerStates().size(), 1u);
}

TEST_F(PodStateSendTest, TheNewBotWithThePlayersOwnIdMakesTheLocalWalker) {
  ASSERT_EQ(GetPlayerPod(), nullptr) << "network play makes no walker at the assignment";
  ServerSends(NewBotMessage{3, 2, "Anna"});
  PodObject* me = GetPlayerPod();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->id, 3);
  EXPECT_TRUE(me->isLocalPlayer);
  EXPECT_EQ(me->podName, "Anna");
  EXPECT_EQ(LocalTeamIndex, 2);
  EXPECT_EQ(FindPod(-1), me);
  // Its drop-in places it; a repeated new bot makes no second walker; another id is another
  // player's walker.
  ServerSends(DropInMessage{3, 7000, -300, 9000});
  EXPECT_EQ(me->position, (Vec3i{7000, -300, 9000}));
  ServerSends(NewBotMessage{3, 2, "Anna"});
  ServerSends(NewBotMessage{5, 1, "Bert"});
  // Three new bot messages have named the ids 3, 3 and 5, so two walkers must be in the list.
  int walkers = 0;
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) ++walkers;
  EXPECT_EQ(walkers, 2);
  PodObject* other = FindPodById(5);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->isLocalPlayer);
  EXPECT_EQ(GetPlayerPod(), me);
}

TEST_F(PodStateSendTest, TheLocalWalkersActionsGoToTheServer) {
  ServerSends(NewBotMessage{3, 1, "Me"});
  ServerSends(NewBotMessage{5, 2, "Other"});
  PodObject* me = GetPlayerPod();
  ASSERT_NE(me, nullptr);
  // One row per call: the arguments of PodAction, the energy the walker has before it, and whether
  // the server should hear of it.
  struct Case {
    int32_t id, action, argument;
    bool noSend;
    int32_t energy;
    bool sent;
    const char* what;
  } cases[] = {
      {3, 1, 6, false, 0, true, "a lift"},
      {-1, 8, 0, false, 0, true, "a lift by the local shorthand"},
      {3, 4, 0, false, 1 << 20, true, "a jump that could be paid"},
      {3, 4, 0, false, 0, false, "a jump that could not be paid"},
      {3, 13, 0, false, 0, true, "the logout"},
      {3, 11, 0, false, 0, false, "a rocket jump"},
      {3, 2, 0, true, 0, false, "an action from the network"},
      {5, 3, 0, false, 0, false, "another player's walker"},
      {3, 42, 0, false, 0, false, "an unknown action"},
  };
  for (const Case& c : cases) {
    // Ground contact and energy are set afresh for each row, so a jump in one row cannot decide
    // the outcome of the next.
    me->airborne = 0;
    me->power.energy = c.energy;
    PodAction(c.id, c.action, c.argument, c.noSend);
    // Collecting in every pass also empties the server's queue, so the count belongs to this row
    // alone.
    const std::vector<ActionMessage> got = ServerGot<ActionMessage>(GM_ACTION);
    if (!c.sent) {
      EXPECT_TRUE(got.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.what;
    // The id is 3 for the -1 row too: the shorthand is resolved before the message goes out.
    EXPECT_EQ(got[0].id, 3) << c.what;
    EXPECT_EQ(got[0].action, c.action) << c.what;
    EXPECT_EQ(got[0].value, c.argument) << c.what;
  }
}

TEST_F(PodStateSendTest, TheDeadLocalWalkerSendsItsRespawnMessageOnceAndADropInBringsItBack) {
  ServerSends(NewBotMessage{3, 1, "Me"});
  ServerSends(NewBotMessage{5, 2, "Other"});
  PodObject* me = GetPlayerPod();
  ASSERT_NE(me, nullptr);
  // The server destroys the local walker (killer 5, respawn message 3) and another player's:
  // only the other one's destroy is acknowledged at once.
  ServerSends(DestroyMessage{3, 5, 3});
  ServerSends(DestroyMessage{5, 3, 9});
  std::vector<DestroyAckMessage> acks = ServerGot<DestroyAckMessage>(0, true);
  // The single acknowledgement carries 9, the third value of the other walker's destroy message.
  // The local walker's own value, 3, is held back until its countdown ends.
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].id, 9);
  EXPECT_EQ(me->respawnCountdown, 240);
  // 239 of the 240 ticks pass, one short of the end. The ten ticks after that run past it, so a
  // message repeated on later ticks would be counted as well.
  for (int tick = 0; tick < 239; ++tick) me->Tick();
  EXPECT_TRUE(ServerGot<DestroyAckMessage>(0, true).empty()) << "still counting down";
  for (int tick = 0; tick < 10; ++tick) me->Tick();
  acks = ServerGot<DestroyAckMessage>(0, true);
  ASSERT_EQ(acks.size(), 1u) << "once";
  EXPECT_EQ(acks[0].id, 3);
  ServerSends(DropInMessage{3, 100, -200, 300});
  EXPECT_EQ(me->respawnCountdown, 0);
  EXPECT_EQ(me->position, (Vec3i{100, -200, 300}));
  SendPodState();
  EXPECT_EQ(ServerStates().size(), 1u) << "alive again";
}

TEST_F(PodStateSendTest, AShotIsAnnouncedOnceWithItsIdAndSpeedAndAReceivedOneIsNotEchoed) {
  ServerSends(NewBotMessage{3, 1, "Me"});
  ServerSends(NewBotMessage{5, 2, "Other"});
  PodObject* me = GetPlayerPod();
  ASSERT_NE(me, nullptr);
  // The local walker's volley of three: only its first shot is announced.
  Projectile* shot = SpawnProjectile(E_BULLET, 3, 1000, -500, 2000, 1024, 10, 300, -1, E_B1FLASH,
                                     kShotThreeShots, me->team);
  ASSERT_NE(shot, nullptr);
  std::vector<ObjectCreateMessage> sent = ServerGot<ObjectCreateMessage>(GM_OBJECT_CREATE);
  ASSERT_EQ(sent.size(), 1u);
  // The announced id must be the one the shot has here, since the receiving side files the shot
  // under the id it is sent.
  EXPECT_EQ(sent[0].id, shot->id);
  EXPECT_GT(sent[0].id, 0);
  EXPECT_EQ(sent[0].owner, 3);
  EXPECT_EQ(sent[0].kind, E_BULLET);
  EXPECT_EQ(sent[0].subkind, E_B1FLASH);
  EXPECT_EQ(sent[0].velocity, 300);
  EXPECT_EQ(sent[0].heading, 1024);
  EXPECT_EQ(sent[0].pitch, 10);
  EXPECT_EQ(sent[0].x, 1000);
  // Another player's shot arrives: it flies here with its own id, owner and speed, and nothing
  // goes back.
  ObjectCreateMessage remote;
  // The id is chosen by the sender. Looking the shot up under this same number below shows that no
  // local id was given to it.
  remote.id = 200123;
  remote.owner = 5;
  remote.kind = E_BULLET;
  remote.subkind = E_B2FLASH;
  remote.x = 4000;
  remote.y = -600;
  remote.z = 4000;
  remote.velocity = 250;
  remote.heading = 2048;
  remote.flags = kShotFirstOfVolley;
  ServerSends(remote);
  const GameObject* arrived = PhysicsOfId(200123);
  ASSERT_NE(arrived, nullptr) << "the shot keeps the sender's id";
  EXPECT_EQ(arrived->ownerId, 5);
  EXPECT_EQ(arrived->speed, 250);
  // The local volley's announcement was already drained above, so anything found here could only
  // come from the received shot.
  EXPECT_TRUE(ServerGot<ObjectCreateMessage>(GM_OBJECT_CREATE).empty()) << "a received shot is not announced again";
}

}  // namespace pods_network_test
