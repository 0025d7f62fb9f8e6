// Glows: the .glo text both ways, the pool, the count-down, the visibility pass, the flares
// and the edit keys, drawn through a back end that records what reaches the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "inc/config/preferences.h"
#include "inc/math/angles.h"
#include "obj3d/beams.h"
#include "obj3d/glows.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/render_view.h"
#include "glow_scene.h"
#include "recording_backend.h"

using rendertest::RecordingBackend;

namespace {

// Checks glows from text to screen: parsed or written as .glo text, added to the pool, updated by
// a visibility pass and drawn into a recording back end whose triangle fans are counted and
// measured. The order is add, UpdateGlowVisibility, then DrawGlows, with the recorded calls
// cleared just before drawing. The pool, the preference, the edit step and distance and the
// selection are state shared by the free functions, so tests reset what they depend on. Edit keys
// act on the selected glow, so a selection has to exist before they can move, tint or resize it.
ColorRGBA Colour(float r, float g, float b) {
  ColorRGBA c;
  c.a = 255;
  c.r = r;
  c.g = g;
  c.b = b;
  c.Repack();
  return c;
}

class GlowsTest : public GlowSceneTest {
 protected:
  // Returns the pool's node, or null when the pool is full or the preference is off. Callers may
  // read the node while the glow is active; a timed glow gives it back to the pool when its
  // count-down ends.
  GlowNode* Add(const Vec3i& at, int32_t countDown = kPermanentGlow, float size = 1) {
    return AddGlow(at, 0, Colour(200, 100, 50), size, countDown);
  }
};

// Two kinds of bad record are told apart. A malformed line ends the parse and keeps the glows
// before it: in "bad position ends" the good record c after b is never reached, so the count is 1.
// A well-formed position that does not fit, such as 3e9 against a limit of 2147483647, drops that
// record alone and the next one still counts.
TEST(GlowTextTest, ReadsBothWritersFormsAndStopsWhereTheTextEnds) {
  struct Case {
    const char* name;
    std::string text;
    size_t count;
  } cases[] = {
      {"editor form", "GlowBulb0\r\n(10,-20,30)\r\n[255.000000,128.000000,0.000000]\r\n2.500000\r\n", 1},
      {"compiler form", "GLOWBULB01\n(10.7,-20.9,30.2)\n[512.0,256.0,0.0]\n100.0\n", 1},
      {"no last line end", "a\n(1,2,3)\n[1,2,3]\n4", 1},
      {"empty name line ends", "a\n(1,2,3)\n[1,2,3]\n4\n\nb\n(1,2,3)\n[1,2,3]\n4\n", 1},
      {"unprintable name ends", "a\n(1,2,3)\n[1,2,3]\n4\n\x01" "b\n(1,2,3)\n[1,2,3]\n4\n", 1},
      {"bad position ends", "a\n(1,2,3)\n[1,2,3]\n4\nb\n1,2,3\n[1,2,3]\n4\nc\n(1,2,3)\n[1,2,3]\n4\n", 1},
      {"bad colour ends", "a\n(1,2,3)\n[1,2]\n4\n", 0},
      {"bad size ends", "a\n(1,2,3)\n[1,2,3]\nbig\n", 0},
      {"cut short", "a\n(1,2,3)\n[1,2,3]\n", 0},
      {"position past 32 bits skipped", "a\n(3e9,0,0)\n[1,2,3]\n4\nb\n(1,2,3)\n[1,2,3]\n4\n", 1},
      {"not a number skipped", "a\n(nan,0,0)\n[1,2,3]\n4\nb\n(1,2,3)\n[1,2,3]\n4\n", 1},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    const auto glows = ParseGlowText(c.text.data(), c.text.size());
    EXPECT_EQ(glows.size(), c.count) << c.name;
  }
  const std::string compiler = "GLOWBULB01\n(10.7,-20.9,30.2)\n[512.0,256.0,0.0]\n100.0\n";
  const auto g = ParseGlowText(compiler.data(), compiler.size());
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].position, (Vec3i{10, -20, 30}));  // truncated
  // Colours above 255 come through as written; the parser does not clamp them.
  EXPECT_FLOAT_EQ(g[0].r, 512);
  EXPECT_FLOAT_EQ(g[0].size, 100);
}

TEST(GlowTextTest, AnOverlongLineIsCutNotRunPast) {
  // The 5000 characters stand where the second record's name belongs. If the cut-off tail were
  // taken as the next line, it would fail as a position and end the parse with one glow instead of
  // two.
  std::string text = "a\n(1,2,3)\n[1,2,3]\n4\n" + std::string(5000, 'x') + "\n(5,6,7)\n[1,1,1]\n1\n";
  const auto glows = ParseGlowText(text.data(), text.size());
  ASSERT_EQ(glows.size(), 2u);
  EXPECT_EQ(glows[1].position, (Vec3i{5, 6, 7}));
}

TEST_F(GlowsTest, WrittenFileReadsBackWithPositionsColoursAndSizes) {
  Add(Vec3i{100, -2000, 3000}, kPermanentGlow, 2.5f);
  AddGlow(Vec3i{-7, 8, -9}, 0, Colour(1, 2, 255), 0.25f, kPermanentGlow);
  Add(Vec3i{5, 5, 5}, 5);  // a timed impact glow: not the map's
  const std::string base = ::testing::TempDir() + "glowtest";
  int32_t written = 0;
  ASSERT_TRUE(WriteGlowFile((base + ".glo").c_str(), &written));
  EXPECT_EQ(written, 2);
  // Binary mode keeps the \r\n pairs, which the prefix check below compares byte for byte.
  std::ifstream in(base + ".glo", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  // rfind with start 0 can match at the very beginning alone, so this is a "starts with" test.
  EXPECT_EQ(text.rfind("GlowBulb0\r\n(100,-2000,3000)\r\n", 0), 0u);
  const auto back = ParseGlowText(text.data(), text.size());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].position, (Vec3i{100, -2000, 3000}));
  EXPECT_FLOAT_EQ(back[0].r, 200);
  EXPECT_FLOAT_EQ(back[0].size, 2.5f);
  EXPECT_EQ(back[1].position, (Vec3i{-7, 8, -9}));
  EXPECT_FLOAT_EQ(back[1].b, 255);
  EXPECT_FLOAT_EQ(back[1].size, 0.25f);
  std::remove((base + ".glo").c_str());
  // A file that cannot be opened gives false, and the count pointer may be null.
  EXPECT_FALSE(WriteGlowFile("/nonexistent-dir/x.glo", nullptr));
}

TEST_F(GlowsTest, PoolHoldsTwoHundredAndThePreferenceSwitchesThemOff) {
  for (int i = 0; i < kGlowPoolSize; ++i) ASSERT_NE(Add(Vec3i{i, 0, 1000}), nullptr);
  EXPECT_EQ(Add(Vec3i{0, 0, 1000}), nullptr);  // the 201st is not shown
  EXPECT_EQ(ActiveGlows().count, kGlowPoolSize);
  // Emptied first, so that the refusal below comes from the preference and not from a full pool.
  ClearGlows();
  Prefs.glow = 0;
  EXPECT_EQ(Add(Vec3i{0, 0, 1000}), nullptr);
  Prefs.glow = 1;
}

TEST_F(GlowsTest, CountDownThreeIsShownThreePassesAndGoesAtTheFourth) {
  GlowNode* g = Add(Vec3i{0, 0, 3000}, 3);
  // The count-down falls in the visibility pass, not in drawing. With 3, passes 1 to 3 leave the
  // glow in the list and the fourth removes it, after which g is not read again.
  for (int pass = 1; pass <= 3; ++pass) {
    UpdateGlowVisibility(camera);
    ASSERT_EQ(ActiveGlows().count, 1) << pass;
    EXPECT_EQ(g->visible, 1) << pass;  // new: traced at once; the ground seam is clear
  }
  UpdateGlowVisibility(camera);
  EXPECT_EQ(ActiveGlows().count, 0);
  EXPECT_NE(Add(Vec3i{0, 0, 3000}), nullptr);  // the node is back in the pool
}

TEST_F(GlowsTest, OffScreenGlowKeepsItsFlagAndOnlyNewOnesAreTracedAtOnce) {
  GlowNode* behind = Add(Vec3i{0, 0, -3000});
  GlowNode* ahead = Add(Vec3i{0, 0, 3000});
  UpdateGlowVisibility(camera);
  EXPECT_EQ(behind->visible, 0);
  EXPECT_EQ(ahead->visible, 1);
  EXPECT_EQ(ahead->isNew, 0);
  // One pass clears the new mark even on a glow that is behind the camera and was never visible.
  EXPECT_EQ(behind->isNew, 0);
  // The spin comes from the screen position, twice the sum of x and y cut to a whole number, so it
  // changes as the glow moves across the view.
  EXPECT_EQ(ahead->spin, static_cast<int32_t>(2 * (ahead->screenX + ahead->screenY)));
}

TEST_F(GlowsTest, GlowAtTheScreenCentreDrawsItsFlaresOnItself) {
  GlowNode* g = Add(Vec3i{0, 0, 2000}, kPermanentGlow, 1);
  UpdateGlowVisibility(camera);
  ASSERT_EQ(g->visible, 1);
  backend.calls.clear();
  DrawGlows(camera);
  const auto fans = backend.Fans();
  // The glow, three flares and the streak.
  ASSERT_EQ(fans.size(), 5u);
  const float h = 1 * (2.0f / 2000) * 76800;  // 76.8 pixels
  // Averages a fan's corners, which gives the middle of a sprite whatever its size or rotation.
  auto centre = [](const rendertest::Call* c) {
    float x = 0, y = 0;
    for (const D3DTLVERTEX& v : c->vertices) x += v.sx, y += v.sy;
    return std::pair<float, float>(x / float(c->vertices.size()), y / float(c->vertices.size()));
  };
  // Fan 0 is the glow itself and fans 1 to 3 are the flares. With the glow projected onto the
  // view's centre, all three must land on that same point.
  for (int i = 1; i <= 3; ++i) {
    const auto [x, y] = centre(fans[i]);
    EXPECT_NEAR(x, View.centreX, 0.01) << i;
    EXPECT_NEAR(y, View.centreY, 0.01) << i;
  }
  // Flare colour: k = h / 2 in each channel.
  const uint32_t k = static_cast<uint32_t>(h / 2);
  EXPECT_EQ(fans[1]->vertices[0].color, 0xFF000000u | k << 16 | k << 8 | k);
}

TEST_F(GlowsTest, FarGlowHasNoFlares) {
  // By the size formula of the test above this is 10 * (2 / 40000) * 76800 = 38.4 pixels, still
  // big enough to draw; the one fan is the glow without flares or streak.
  Add(Vec3i{0, 0, 40000}, kPermanentGlow, 10);
  UpdateGlowVisibility(camera);
  backend.calls.clear();
  DrawGlows(camera);
  EXPECT_EQ(backend.Fans().size(), 1u);
}

TEST_F(GlowsTest, EditKeysStepAndDistanceKeepTheirFloors) {
  struct Case {
    const char* keys;
    int32_t x;         // the selected glow's x after them
    float red;
  } cases[] = {
      {"-x", 10, 200},          // step stays 1
      {"--x", 10, 200},
      {"+x", 20, 200},          // step 2
      {"++X", -30, 200},        // step 3
      {"r", 0, 201},
      {"+++rrrr", 0, 216},      // step 4, four times: 216
      {"+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++r", 0, 255},  // clamped
      {"R", 0, 199},
  };
  for (const Case& c : cases) {
    ClearGlows();
    // Reset the step to 1.
    for (int i = 0; i < 100; ++i) GlowEditKey('-', camera);
    Add(Vec3i{0, 0, 500});
    ASSERT_TRUE(GlowEditKey(' ', camera));
    ASSERT_NE(SelectedGlow(), nullptr);
    // A position key moves the glow by 10 times the step and a colour key changes its channel by
    // the step: "++X" makes the step 3 and gives x = -30, "+++rrrr" makes it 4 and gives 200 + 4 *
    // 4 = 216.
    for (const char* k = c.keys; *k; ++k) EXPECT_TRUE(GlowEditKey(*k, camera));
    EXPECT_EQ(SelectedGlow()->position.x, c.x) << c.keys;
    EXPECT_FLOAT_EQ(SelectedGlow()->colour.r, c.red) << c.keys;
  }
  for (int i = 0; i < 100; ++i) GlowEditKey('-', camera);
  EXPECT_EQ(GlowEditStep(), 1);
  for (int i = 0; i < 100; ++i) GlowEditKey('P', camera);
  EXPECT_EQ(GlowEditDistance(), 100);
  GlowEditKey('p', camera);
  EXPECT_EQ(GlowEditDistance(), 200);
  // Move-with holds the selection at the edit distance ahead of the camera.
  GlowEditKey('P', camera);
  // The selection is still the last case's glow at (0, 0, 500), so taking hold of it replaces the
  // distance of 100 with 500.
  GlowEditKey('m', camera);
  EXPECT_EQ(GlowEditDistance(), 500);  // the camera's distance to the selection
  GlowEditMode = 1;
  camera.heading = 1024;  // a quarter turn: ahead is +x
  // The held glow is moved by the visibility pass, with edit mode on; turning the camera alone
  // does not touch it.
  UpdateGlowVisibility(camera);
  EXPECT_EQ(SelectedGlow()->position, (Vec3i{500, 0, 0}));  // it turns with the camera
  camera.heading = 0;
  EXPECT_FALSE(GlowEditKey('q', camera));
  // The whole key code is compared: a code whose low byte is 'r' but has a higher bit set is not
  // taken for 'r'.
  EXPECT_FALSE(GlowEditKey(0x100 + 'r', camera));
}

TEST_F(GlowsTest, AddCopyDeleteAndSize) {
  ASSERT_TRUE(GlowEditKey('a', camera));
  GlowNode* made = SelectedGlow();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->position, (Vec3i{0, 0, 2000}));
  EXPECT_EQ(made->colour.packed, 0xFF808080u);
  EXPECT_EQ(made->countDown, kPermanentGlow);
  // Ten presses are enough to reach the smallest size, 0.1; one press of 's' then adds 0.5.
  for (int i = 0; i < 10; ++i) GlowEditKey('S', camera);
  EXPECT_FLOAT_EQ(made->size, 0.1f);
  GlowEditKey('s', camera);
  EXPECT_FLOAT_EQ(made->size, 0.6f);
  made->position.x = 777;
  ASSERT_TRUE(GlowEditKey('c', camera));
  // The copy becomes the selection, takes the size of the glow it was made from, and leaves that
  // glow in the list.
  EXPECT_NE(SelectedGlow(), made);
  EXPECT_FLOAT_EQ(SelectedGlow()->size, 0.6f);
  EXPECT_EQ(ActiveGlows().count, 2);
  // Deleting drops the selection at once, but the node stays counted until the next visibility
  // pass, so the count is still 2 here.
  ASSERT_TRUE(GlowEditKey('d', camera));
  EXPECT_EQ(SelectedGlow(), nullptr);
  EXPECT_EQ(ActiveGlows().count, 2);
  UpdateGlowVisibility(camera);  // it leaves at the next tick
  EXPECT_EQ(ActiveGlows().count, 1);
  EXPECT_TRUE(GlowEditKey('d', camera));  // nothing selected: handled, nothing done
  EXPECT_EQ(ActiveGlows().count, 1);
}

TEST_F(GlowsTest, EditModeDrawsThreeAxisBeamsThroughTheSelection) {
  Add(Vec3i{0, 0, 3000});
  // The beams pass through the selected glow, so one is selected before edit mode is drawn.
  GlowEditKey(' ', camera);
  GlowEditMode = 1;
  DrawGlows(camera);
  EXPECT_EQ(ArcCount(), 3);
  TickArcs();
  EXPECT_EQ(ArcCount(), 0);  // lifetime 1: redrawn each frame
}

}  // namespace

namespace {

TEST_F(GlowsTest, ExtremeFileValuesNeitherOverflowNorDraw) {
  GlowNode* edge = Add(Vec3i{0, 0, 3000});
  GlowEditKey(' ', camera);
  ASSERT_EQ(SelectedGlow(), edge);
  edge->position.x = 2147483640;  // as a file may place it (too far to be picked by space)
  // One press moves by at least 10, and 2147483640 + 10 is past the 32-bit limit of 2147483647;
  // plain addition would overflow.
  GlowEditKey('x', camera);
  EXPECT_EQ(edge->position.x, 2147483647);  // held at the end of the range
  ClearGlows();
  // A size no screen holds draws nothing rather than a sprite of infinite corners.
  Add(Vec3i{0, 0, 3000}, kPermanentGlow, 3.0e38f);
  UpdateGlowVisibility(camera);
  backend.calls.clear();
  DrawGlows(camera);
  EXPECT_TRUE(backend.Fans().empty());
}

}  // namespace
