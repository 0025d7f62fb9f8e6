// The debug panel: the texts it builds for the player and the current target (no target, a
// computer walker with its unit AI, one without AI, the motion modes) and the panel painted on
// a recording renderer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "block_font.h"
#include "game/ai/ai_core.h"
#include "game/ai/behavior.h"
#include "game/ai/fire_control.h"
#include "game/ai/motion.h"
#include "game/hud/dbg_hud.h"
#include "game/hud/hud_interface.h"
#include "game/kinds/kind_descriptions.h"
#include "game/messages/player_target.h"
#include "gfont/hud_font.h"
#include "gfont/recording_overlay.h"
#include "inc/kinds/kind_names.h"
#include "tests/game/pods_test_support.h"

namespace {

// Checks the debug panel in two stages: BuildDbgHudLines gives a list of texts with their x and y,
// and DbgHud paints such lines into a texture. Most tests make objects, point the global
// PlayerTargetId at one of them, build the list and look texts up by place. The list is a
// snapshot, so it is built again after each change to the target or its AI. One test also runs
// Init, Update and Draw and inspects the pixels recorded by the overlay.
constexpr int kFont = 4;
// Palette indices as well as pixel values: the colour of index i starts at palette[i * 3].
constexpr int kBackground = 249, kText = 250;

class DbgPanelTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    // The target id is a global that outlives a test, so it is cleared here and again in TearDown
    // to keep one test's target out of the next.
    PlayerTargetId = -1;
  }
  void TearDown() override {
    PlayerTargetId = -1;
    PodTest::TearDown();
  }
  // The result points into the given vector, so that vector must outlive it; nullptr means that no
  // text stands at exactly this place.
  static const DbgHudLine* At(const std::vector<DbgHudLine>& lines, int x, int y) {
    for (const DbgHudLine& l : lines)
      if (l.x == x && l.y == y) return &l;
    return nullptr;
  }
  // Returns a copy, which makes it usable on a temporary list, as in TextAt(BuildDbgHudLines(),
  // 70, 70). A missing line gives "(none)", so a failed comparison prints something readable
  // instead of reading through null.
  static std::string TextAt(const std::vector<DbgHudLine>& lines, int x, int y) {
    const DbgHudLine* l = At(lines, x, y);
    return l ? l->text : "(none)";
  }
};

TEST_F(DbgPanelTest, WithoutATargetOnlyNoTargetAndThePlayerLine) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  player->position = Vec3i{1200, -340, 56000};
  const std::vector<DbgHudLine> lines = BuildDbgHudLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(TextAt(lines, 0, 240), "Player: (1200,-340,56000)");
  EXPECT_EQ(TextAt(lines, 0, 0), "No Target");

  // A target id whose object is gone counts as none.
  PlayerTargetId = 987654;
  EXPECT_EQ(BuildDbgHudLines().size(), 2u);

  // Painted: the two lines in the text colour on the background, nothing else.
  ASSERT_TRUE(SetHudFontImage(kFont, hudtest::BlockFont(3)));
  // Declared before the panel so that it is destroyed after it.
  hudtest::RecordingOverlay overlay;
  DbgHud panel;
  panel.Init(1);
  ASSERT_TRUE(panel.created);
  EXPECT_EQ(panel.x, 384);
  EXPECT_EQ(panel.y, 150);
  EXPECT_EQ(panel.textureWidth, 256);
  EXPECT_EQ(panel.refreshPeriod, 1);
  EXPECT_EQ(panel.palette[kBackground * 3 + 1], 90);
  EXPECT_EQ(panel.palette[kText * 3], 200);
  ASSERT_TRUE(panel.NeedsUpdate());
  panel.Update();
  const hudtest::Texture& t = overlay.textures.at(panel.textureId);
  // Update must leave the texture unlocked.
  EXPECT_EQ(t.locked, 0);
  std::set<int> textRows;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Rows are pitch apart in memory, which need not equal the 256 pixels shown.
      const int v = t.memory[size_t(y) * t.pitch + x];
      // ASSERT stops at the first wrong pixel; EXPECT could report up to 65536 of them.
      ASSERT_TRUE(v == kBackground || v == kText) << x << "," << y;
      if (v == kText) textRows.insert(y);
    }
  std::set<int> expected;
  // The test font's glyphs ink rows 1 to 7 below a line's y, so the lines at y 0 and 240 must
  // colour rows 1-7 and 241-247 and no others.
  for (int y = 1; y <= 7; ++y) {
    expected.insert(y);
    expected.insert(240 + y);
  }
  EXPECT_EQ(textRows, expected);
  // A 32-bit FNV-1a hash over the whole texture memory, relying on unsigned wrap-around. The row
  // check above cannot see text moved sideways or a changed glyph, but this can. A deliberate
  // change to the texts, the test font or the layout needs a new expected value.
  uint32_t h = 2166136261u;
  for (uint8_t v : t.memory) h = (h ^ v) * 16777619u;
  EXPECT_EQ(h, 357981267u);

  overlay.calls.clear();
  panel.Draw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, 0x7FFFFFFFu);
}

TEST_F(DbgPanelTest, AComputerWalkerShowsItsUnitAiInTheirPlaces) {
  MakePlayer();
  PodObject* robot = MakeRobot(2, "bot");
  ASSERT_NE(robot, nullptr);
  ASSERT_NE(robot->ai, nullptr);
  AICORE& core = *robot->ai;
  ASSERT_NE(core.awareness(), nullptr);
  ASSERT_NE(core.motion(), nullptr);
  PlayerTargetId = robot->id;
  const std::vector<DbgHudLine> lines = BuildDbgHudLines();

  EXPECT_EQ(TextAt(lines, 0, 0), "Targeting: " + std::to_string(robot->id));
  EXPECT_EQ(TextAt(lines, 100, 0), "AI DECODE");
  const std::string identity = TextAt(lines, 0, 10);
  // Searched for as a part, because the identity line holds more than the kind and team; the 2 is
  // the team given to MakeRobot.
  EXPECT_NE(identity.find(std::string("(") + KindName(robot->kind) + ") tm:2"), std::string::npos) << identity;
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // values after the prefix are left open.
  EXPECT_EQ(TextAt(lines, 0, 20).rfind("POS:(5000,", 0), 0u) << TextAt(lines, 0, 20);
  EXPECT_EQ(TextAt(lines, 0, 30).rfind("Hd: ", 0), 0u);
  EXPECT_EQ(TextAt(lines, 0, 40).rfind("Travel Speed: ", 0), 0u);
  EXPECT_EQ(TextAt(lines, 0, 50).rfind("stand:", 0), 0u);
  EXPECT_EQ(TextAt(lines, 0, 70), "Fire Control:");
  EXPECT_EQ(TextAt(lines, 0, 130), "MOTION");
  EXPECT_EQ(TextAt(lines, 0, 160).rfind("IM: ", 0), 0u);
  // Expected text is asked of the AI itself, so this holds whichever behaviour the robot starts
  // with.
  EXPECT_EQ(TextAt(lines, 0, 210), BehaviorTypeName(core.behavior()->type()));
  EXPECT_EQ(TextAt(lines, 0, 230), core.DescribeLastScriptCommand());

  // Every text stands in one of the panel's places.
  const std::set<std::pair<int, int>> places = {
      {0, 240},  {0, 0},    {0, 10},   {0, 20},   {0, 30},   {0, 40},   {100, 0},  {0, 50},  {0, 60},
      {0, 70},   {70, 70},  {150, 70}, {190, 70}, {205, 70}, {230, 70}, {0, 80},   {0, 90},  {0, 100},
      {50, 100}, {0, 120},  {0, 130},  {40, 130}, {200, 130}, {0, 140}, {50, 140}, {40, 150}, {0, 160},
      {100, 160}, {0, 170}, {0, 210},  {0, 230}};
  // The check runs one way: a listed place may be empty, such as (200, 130), which is filled for a
  // formation leader.
  for (const DbgHudLine& l : lines) EXPECT_TRUE(places.count({l.x, l.y})) << l.x << "," << l.y << " " << l.text;

  // The fire control switched off.
  core.SetPrimaryActive(false);
  EXPECT_EQ(TextAt(BuildDbgHudLines(), 70, 70), "NOT ACTIVE");
  core.SetPrimaryActive(true);
  EXPECT_EQ(TextAt(BuildDbgHudLines(), 70, 70), "*ACTIVE*");
}

TEST_F(DbgPanelTest, MotionModesByName) {
  MakePlayer();
  PodObject* robot = MakeRobot(2, "bot");
  ASSERT_NE(robot, nullptr);
  ASSERT_NE(robot->ai, nullptr);
  Motion& motion = *robot->ai->motion();
  PlayerTargetId = robot->id;
  const Vec3i somewhere{9000, 0, 9000};
  // The panel's wording is not always the mode's name: M_STOPPED is shown as M_IDLE.
  const struct {
    int mode;
    const char* text;
  } cases[] = {{M_PATHFOLLOW, "IM: M_PATHFOLLOW"},
               {M_FORMATION, "IM: M_FORMATION"},
               {M_STOPPED, "IM: M_IDLE"},
               {M_GOPOSITION, "IM: M_GOPOSTION"}};
  for (const auto& c : cases) {
    // One motion object goes through the modes in turn, so each row also shows that the text of
    // the previous mode is replaced.
    motion.GoPosition(c.mode, &somewhere);
    const std::vector<DbgHudLine> lines = BuildDbgHudLines();
    EXPECT_EQ(TextAt(lines, 0, 160), c.text);
    // Path following must name its own state with details in brackets; for the other modes any
    // IMS_ state will do.
    if (c.mode == M_PATHFOLLOW) EXPECT_EQ(TextAt(lines, 100, 160).rfind("IMS_PATHFOLLOW (", 0), 0u);
    else EXPECT_EQ(TextAt(lines, 100, 160).rfind("IMS_", 0), 0u);
  }
}

TEST_F(DbgPanelTest, FormationAndFireControlTarget) {
  PodObject* player = MakePlayer();
  PodObject* leader = MakeRobot(2, "lead");
  PodObject* follower = MakeRobot(2, "wing");
  ASSERT_TRUE(player && leader && follower);
  ASSERT_TRUE(leader->ai && follower->ai);
  // Joining the leader's record changes both sides: the follower shows its leader's id, and the
  // leader gets the LEADER mark.
  follower->ai->motion()->JoinFormation(leader->ai->motion()->LeaderRecord());
  // Only the follower acquires a target, which is why the leader's panel reads "-- No Target --"
  // further down.
  follower->ai->primary()->Acquire(player->id);

  PlayerTargetId = follower->id;
  std::vector<DbgHudLine> lines = BuildDbgHudLines();
  EXPECT_EQ(TextAt(lines, 50, 140), "FORMATION [ENGAGE OK]");
  EXPECT_EQ(TextAt(lines, 40, 150).rfind("ID: " + std::to_string(leader->id) + "  (", 0), 0u) << TextAt(lines, 40, 150);
  EXPECT_EQ(TextAt(lines, 0, 80), "Targeting: " + std::to_string(player->id) + " [" + KindName(player->kind) + "]");
  EXPECT_EQ(At(lines, 200, 130), nullptr);
  // Engaging is allowed on joining, so 0 must turn the same line from OK to DENIED.
  follower->ai->motion()->SetEngageAllowed(0);
  EXPECT_EQ(TextAt(BuildDbgHudLines(), 50, 140), "FORMATION [ENGAGE DENIED]");

  PlayerTargetId = leader->id;
  lines = BuildDbgHudLines();
  EXPECT_EQ(TextAt(lines, 200, 130), "LEADER");
  EXPECT_EQ(At(lines, 50, 140), nullptr);
  EXPECT_EQ(TextAt(lines, 0, 80), "-- No Target --");
}

TEST_F(DbgPanelTest, ATargetWithoutUnitAi) {
  MakePlayer();
  PodObject* robot = MakeRobot(3, "shell");
  ASSERT_NE(robot, nullptr);
  // Leaves the object in the world with a null ai, so the target id still finds it and the panel
  // has to cope without the unit AI.
  robot->ai.reset();
  PlayerTargetId = robot->id;
  const std::vector<DbgHudLine> lines = BuildDbgHudLines();
  // Takes the place where a target with an AI has its "stand:" line.
  EXPECT_EQ(TextAt(lines, 0, 50), "NO AI CORE Class");
  // Nothing of fire control, motion, behaviour or script below it; the player line stays.
  for (const DbgHudLine& l : lines) EXPECT_TRUE(l.y <= 50 || l.y == 240) << l.text;
  EXPECT_EQ(TextAt(lines, 0, 240).rfind("Player: (", 0), 0u);
}

}  // namespace
