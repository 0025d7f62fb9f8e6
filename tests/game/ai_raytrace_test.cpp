/*
 * Drives the ray service end to end: rays are posted against a flat floor, RaytraceService runs a
 * pass, and the answers come back as messages to a recording object. A ray with a requester is
 * counted in the awareness pool, one with kNoRequester in the bullet pool. A pass gives each queue
 * a fixed number of slices, so short rays finish at once while longer ones need several turns. The
 * tests cover the pool limits, the reply layout, cancelling by source and the order in which long
 * rays resume.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/ground_grid.h"
#include "game/ai/raytrace.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "ground_model_builder.h"

namespace {

struct Replies {
  std::vector<ObjectMessage> got;
  // The object pointer is the one given to AllocHandle, so the cast holds only for handles
  // allocated with a Replies.
  static intptr_t Handle(void* object, const ObjectMessage& m) {
    static_cast<Replies*>(object)->got.push_back(m);
    return 1;
  }
  int Count(int32_t code) const {
    int n = 0;
    for (const ObjectMessage& m : got) n += m.code == code;
    return n;
  }
};

class RaytraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table must exist before AllocHandle can give out the handle that replies are sent to.
    // The previous MSG_SCRIPT handler goes into saved_ so that TearDown can put it back for later
    // tests.
    CreateHandleTable();
    RegisterMessageHandler(MSG_SCRIPT, &Replies::Handle, &saved_);
    handle_ = AllocHandle(MSG_SCRIPT, &replies_);
    builder_.Floor(-20000, -20000, 20000, 20000, -2000);
    MeshModel& model = builder_.Build();
    GroundBuckets g;
    std::string error;
    ASSERT_TRUE(BuildGroundBuckets(model, &g, &error));
    // The model is passed by address and read again through GroundModel(), so it comes from the
    // builder_ member rather than from a local builder.
    InstallGround(&model, std::move(g));
    RaytraceInit();
  }
  void TearDown() override {
    // Undone in reverse: rays go first, then the ground they are traced against, and last the
    // table holding the reply handle.
    RaytraceFlush();
    GroundReset();
    RegisterMessageHandler(MSG_SCRIPT, saved_);
    FreeHandleTable();
  }
  // A ray of one step that misses (above the floor) or hits it (through it).
  bool Post(int32_t source, bool hits, int32_t requester, int32_t value = 0, int32_t data = 0) {
    return PostRaytrace(source, handle_, Vec3i{100, -5000, 100}, Vec3i{900, hits ? 0 : -4000, 900}, requester, value,
                        data);
  }
  Replies replies_;
  ObjectHandle handle_ = -1;
  MessageHandler saved_ = nullptr;
  GroundModelBuilder builder_;
};

TEST_F(RaytraceTest, PoolsHoldTheirLimits) {
  struct Case {
    int32_t requester;
    int limit;
  };
  const Case cases[] = {{5, kAwarenessRays}, {kNoRequester, kBulletRays}};
  for (const Case& c : cases) {
    // ASSERT stops at the first refused ray, so the EXPECT_FALSE below tests a pool that is
    // exactly full. The second case also shows that a full awareness pool takes no room from the
    // bullets.
    for (int i = 0; i < c.limit; ++i) ASSERT_TRUE(Post(1, false, c.requester)) << i;
    EXPECT_FALSE(Post(1, false, c.requester)) << "one more than " << c.limit;
  }
  int awareness = 0, bullets = 0;
  RaytraceCounts(&awareness, &bullets);
  EXPECT_EQ(awareness, kAwarenessRays);
  EXPECT_EQ(bullets, kBulletRays);
  RaytraceService();
  RaytraceCounts(&awareness, &bullets);
  EXPECT_EQ(awareness, kAwarenessRays - kRaysPerPass) << "40 rays of each queue a pass";
  EXPECT_EQ(bullets, kBulletRays - kRaysPerPass);
  EXPECT_TRUE(Post(1, false, 5)) << "answered records go back to the pool";
}

TEST_F(RaytraceTest, RepliesCarryTheRequestsFields) {
  ASSERT_TRUE(Post(1, true, kNoRequester, 11, 12));  // a bullet through the floor
  ASSERT_TRUE(Post(1, true, 7, 21, 22));              // an awareness ray through it
  ASSERT_TRUE(Post(1, false, 8, 31, 32));             // a miss
  RaytraceService();
  ASSERT_EQ(replies_.got.size(), 3u);
  const MeshModel* model = GroundModel();
  // Replies are told apart by code and requester, so the test does not depend on which queue is
  // served first.
  for (const ObjectMessage& m : replies_.got) {
    if (m.code == MSG_RAYHIT && m.arg(1) == kNoRequester) {
      EXPECT_EQ(m.arg(2), 11);
      // The ray falls from y -5000 to 0 and meets the floor at -2000, which is 3000/5000 or 0.6 of
      // the way. Along x and z that gives 100 + 0.6 * 800 = 580.
      EXPECT_EQ(m.arg(3), (Vec3i{100, -5000, 100}).Distance(Vec3i{580, -2000, 580}));
      EXPECT_EQ(m.arg(4), 12);
      EXPECT_EQ(m.pointerArg<const MeshPolygon>(5), &model->polygons[0]);
    } else if (m.code == MSG_RAYHIT) {
      EXPECT_EQ(m.arg(1), 7);
      EXPECT_EQ(m.arg(2), 21);
      EXPECT_EQ(m.arg(3), 0) << "awareness rays carry no distance";
      EXPECT_EQ(m.arg(4), 22);
      EXPECT_EQ(m.arg(5), 0);
    } else {
      EXPECT_EQ(m.code, MSG_RAYMISS);
      EXPECT_EQ(m.arg(1), 8);
      EXPECT_EQ(m.arg(2), 31);
      // A miss has no distance field, so the data value moves up to argument 3; in a hit it is
      // argument 4.
      EXPECT_EQ(m.arg(3), 32);
    }
  }
}

TEST_F(RaytraceTest, AGoneSourceCancelsItsRays) {
  ASSERT_TRUE(Post(41, false, 5, 0, 1));
  ASSERT_TRUE(Post(42, false, kNoRequester, 0, 2));
  ASSERT_TRUE(Post(41, false, kNoRequester, 0, 3));
  // Source 41 has one ray in each queue, so this one message has to clear both.
  ObjectMessage gone{kRaytraceHandle, MSG_OBJECTGONE, {41}};
  EXPECT_EQ(SendToObject(gone), 0);
  RaytraceService();
  ASSERT_EQ(replies_.got.size(), 1u);
  // Data value 2 marks the ray of source 42, the only one that may still answer.
  EXPECT_EQ(replies_.got[0].arg(3), 2);
  int awareness = 0, bullets = 0;
  RaytraceCounts(&awareness, &bullets);
  EXPECT_EQ(awareness + bullets, 0);
}

TEST_F(RaytraceTest, AFewLongRaysWrapRoundWithinOnePass) {
  // 20 steps each: two slices; with two rays queued one pass runs both slices of both.
  for (int32_t z : {30000, 31000}) {
    // The floor ends at z 20000, so these rays pass beyond its edge and must miss.
    ASSERT_TRUE(PostRaytrace(1, handle_, Vec3i{0, -5000, z}, Vec3i{20 * 1024, -5000, z}, 3, 0, z));
  }
  RaytraceService();
  EXPECT_EQ(replies_.Count(MSG_RAYMISS), 2);
}

TEST_F(RaytraceTest, LongRaysGoOnWhereThePassStopped) {
  // 41 rays of 20 steps: the first pass gives 40 slices and no answer; the next starts with
  // the 41st, then finishes the first 39.
  for (int i = 0; i < 41; ++i) {
    // The loop index travels as the data value, which lets the replies show the order in which the
    // rays finished.
    ASSERT_TRUE(PostRaytrace(1, handle_, Vec3i{0, -5000, 30000}, Vec3i{20 * 1024, -5000, 30000}, kNoRequester, 0, i));
  }
  RaytraceService();
  EXPECT_TRUE(replies_.got.empty());
  RaytraceService();
  // ASSERT guards the front() and back() calls below, which are undefined on an empty vector.
  ASSERT_EQ(replies_.Count(MSG_RAYMISS), 39);
  EXPECT_EQ(replies_.got.front().arg(3), 0);
  EXPECT_EQ(replies_.got.back().arg(3), 38);
  RaytraceService();
  // The 41 rays need 82 slices. Two passes spent 80, so the second slices of rays 39 and 40 are
  // left for this one.
  EXPECT_EQ(replies_.Count(MSG_RAYMISS), 41);
}

}  // namespace
