// The radar panel: blip geometry at each range step, team colours, compass letters, the repaint
// pacing by turn, the range keys, and the pixels painted on a recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ai_test_support.h"
#include "game/ai/awareness.h"
#include "game/config/game_values.h"
#include "game/hud/radar_hud.h"
#include "game/messages/player_target.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "gfont/panel_fixture.h"
#include "gfont/recording_overlay.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "qpkapilib/qpkapi.h"

namespace {

using aitest::FakeObject;

TEST(RadarHudColours, TeamColourTable) {
  const std::pair<int, int> cases[] = {{0, 200}, {7, 200}, {1, 201}, {8, 201}, {2, 202}, {9, 202},
                                       {3, 203}, {10, 203}, {4, 204}, {5, 204}, {6, 204}, {11, 204},
                                       {-1, 204}};
  for (auto [team, colour] : cases) EXPECT_EQ(RadarTeamColour(team), colour) << team;
}

// Offsets are player - contact; heading 0 puts a contact whose dz is positive straight down the
// panel (bearing 0 + a quarter turn), a heading of a quarter turn less than the bearing puts it to
// the right.
TEST(RadarHudGeometry, BlipCentreAtEachRangeStep) {
  InitSinCosTables();
  struct Case {
    double dx, dz;
    int kind, step, heading;
    bool shown;
    int x, y;
  } cases[] = {
      // 32000 away: radius 32 on step 1, 64 on step 2 (the rim is still shown), none on 3 and 4.
      {0, 32000, E_QUARNPOD, 1, 0, true, 64, 96},
      {0, 32000, E_QUARNPOD, 2, 0, true, 64, 128},
      {0, 32000, E_QUARNPOD, 3, 0, false, 0, 0},
      {0, 32000, E_QUARNPOD, 4, 0, false, 0, 0},
      {0, 8000, E_RAVEN, 4, 0, true, 64, 128},
      {0, 8001, E_RAVEN, 4, 0, false, 0, 0},
      // Beyond 64000 nothing but the waypoint, which stays on the ring at 58 on every step.
      {0, 64001, E_MODULE, 1, 0, false, 0, 0},
      {0, 100000, E_WAYPOINT, 1, 0, true, 64, 122},
      {0, 100000, E_WAYPOINT, 2, 0, true, 64, 122},
      {0, 100000, E_WAYPOINT, 3, 0, true, 64, 122},
      {0, 100000, E_WAYPOINT, 4, 0, true, 64, 122},
      {0, 30000, E_WAYPOINT, 2, 0, true, 64, 122},
      {0, 20000, E_WAYPOINT, 1, 0, true, 64, 84},
      // The heading turns the picture; headings past the bearing and raw unwrapped headings
      // give the same place as their 12-bit value.
      {0, 32000, E_QUARNPOD, 1, 1024, true, 96, 64},
      {0, 32000, E_QUARNPOD, 1, 3072, true, 32, 64},
      {0, 32000, E_QUARNPOD, 1, 3072 + 4096 * 3, true, 32, 64},
      {0, 32000, E_QUARNPOD, 1, -1024, true, 32, 64},
      {0, 32000, E_QUARNPOD, 1, 2048, true, 64, 32},
      {0, 0, E_QUARNPOD, 1, 0, true, 64, 64},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    const bool shown = RadarBlipCentre(c.dx, c.dz, c.kind, c.step, c.heading, &x, &y);
    EXPECT_EQ(shown, c.shown) << c.dz << " kind " << c.kind << " step " << c.step << " heading " << c.heading;
    if (shown && c.shown) {
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.dz << " step " << c.step << " heading " << c.heading;
    }
  }
}

// The radius in pixels is the distance times 0.001 doubled each step, whatever the bearing.
TEST(RadarHudGeometry, RadiusFollowsDistanceAtAnyBearing) {
  InitSinCosTables();
  for (int step = 1; step <= 4; ++step) {
    for (int angle = 0; angle < 4096; angle += 97) {
      const double distance = 7000;
      const double dx = distance * std::sin(angle * 2 * M_PI / 4096), dz = distance * std::cos(angle * 2 * M_PI / 4096);
      int x = 0, y = 0;
      ASSERT_TRUE(RadarBlipCentre(dx, dz, E_HTANK, step, 1234, &x, &y));
      const double r = std::hypot(x - 64, y - 64);
      EXPECT_NEAR(r, distance * 0.001 * (1 << (step - 1)), 1.5) << step << " " << angle;
    }
  }
}

TEST(RadarHudLetters, PointListsOfBitFontGlyphs) {
  auto bits = [](int code) {
    const uint8_t* g = BitFontGlyph(code);
    int n = 0;
    for (int j = 0; j < 13; ++j) n += __builtin_popcount(g[1 + j]);
    return n;
  };
  for (int code : {'n', 's', 'e', 'w'}) {
    const HudArrayPair plain = RadarLetterPoints(code, 54, false, false);
    ASSERT_GT(plain.count, 0) << char(code);
    EXPECT_EQ(plain.count, bits(code));
    ASSERT_EQ(plain.x.size(), size_t(plain.count));
    ASSERT_EQ(plain.y.size(), size_t(plain.count));
    float top = 1e9f, bottom = -1e9f;
    for (float y : plain.y) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(top, 54.0f);
    // Mirrored across: x negated. Mirrored down: the rows reversed within the same band.
    const HudArrayPair acrossMirror = RadarLetterPoints(code, 54, true, false);
    const HudArrayPair downMirror = RadarLetterPoints(code, 54, false, true);
    std::set<std::pair<float, float>> expectAcross, expectDown, gotAcross, gotDown;
    for (int i = 0; i < plain.count; ++i) {
      expectAcross.insert({-plain.x[i], plain.y[i]});
      expectDown.insert({plain.x[i], top + bottom - plain.y[i]});
      gotAcross.insert({acrossMirror.x[i], acrossMirror.y[i]});
      gotDown.insert({downMirror.x[i], downMirror.y[i]});
    }
    EXPECT_EQ(gotAcross, expectAcross) << char(code);
    EXPECT_EQ(gotDown, expectDown) << char(code);
  }
  EXPECT_EQ(RadarLetterPoints(' ', 54, false, false).count, 0);
}

// A radar on the recording renderer, watching a walker's awareness.
class RadarHudPanel : public aitest::AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    InitSinCosTables();
    walker.team = 1;
    walker.heading = 0;  // a contact at +z offset (player - contact) shows straight below the centre
    walker.position = Vec3i{100000, 0, 100000};
    awareness = std::make_unique<Awareness>(-1, 0x13900, 16, &walker, 10, 64000);
    savedTarget = PlayerTargetId;
    savedGod = Values.god;
    PlayerTargetId = -1;
    Values.god = 0;
    SetWaypoint(0, 0, 0, -1);
    radar.Init(8);
    ASSERT_TRUE(radar.created);
    radar.awareness = awareness.get();
  }
  void TearDown() override {
    PlayerTargetId = savedTarget;
    Values.god = savedGod;
    SetWaypoint(0, 0, 0, -1);
    AiFixture::TearDown();
  }

  // A contact `below` pixels straight below the centre on range step 1.
  FakeObject& Contact(int kind, int team, int id, int below, int height = 0, uint32_t status = 0) {
    objects.push_back(std::make_unique<FakeObject>(kind, team, id));
    FakeObject& o = *objects.back();
    o.status = status;
    o.position = Vec3i{walker.position.x, walker.position.y + height, walker.position.z - below * 1000};
    awareness->ReportContact(kReportSeen, &o, below * below, 0);
    return o;
  }

  int Pixel(int x, int y) const {
    const hudtest::Texture& t = overlay.textures.at(size_t(radar.textureId));
    return t.memory.at(size_t(y) * size_t(t.pitch) + size_t(x));
  }
  // The non-zero pixels within two of (x, y), as offsets with their colours.
  std::set<std::tuple<int, int, int>> Around(int x, int y) const {
    std::set<std::tuple<int, int, int>> out;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (int c = Pixel(x + dx, y + dy)) out.insert({dx, dy, c});
    return out;
  }
  size_t Locks() const {
    size_t n = 0;
    for (const std::string& call : overlay.calls) n += call.rfind("lock ", 0) == 0;
    return n;
  }
  int Count(int colour) const {
    int n = 0;
    for (int y = 0; y < kRadarSize; ++y)
      for (int x = 0; x < kRadarSize; ++x) n += Pixel(x, y) == colour;
    return n;
  }

  hudtest::RendererChoice choice{0, 0};
  hudtest::RecordingOverlay overlay;
  PodObject walker;
  std::unique_ptr<Awareness> awareness;
  std::vector<std::unique_ptr<FakeObject>> objects;
  RadarHud radar;
  int savedTarget = -1;
  int savedGod = 0;
};

TEST_F(RadarHudPanel, ShapesByKindAndHeight) {
  using Px = std::set<std::tuple<int, int, int>>;
  struct Case {
    int kind, team, height;
    Px pixels;
  } cases[] = {
      {E_MODULE, 2, 0, {{0, 0, 204}}},
      {E_RAVEN, 2, 0, {{-1, 0, 202}, {1, 0, 202}, {0, -1, 202}, {0, 1, 202}}},
      {E_HTANK, 3, 0, {{0, 0, 203}, {0, -1, 203}, {0, 1, 203}}},
      {E_HFREIGHT, 0, 0, {{0, 0, 200}, {0, -1, 200}, {0, 1, 200}}},
      {E_BASED, 8, 0, {{0, 0, 201}, {-1, 0, 201}, {1, 0, 201}}},
      {E_AIRD, 4, 0, {{0, 0, 204}, {-1, 0, 204}, {1, 0, 204}}},
      {E_QUARNPOD, 2, 0, {{0, 0, 202}, {-1, 0, 202}, {1, 0, 202}, {0, -1, 202}, {0, 1, 202}}},
      {E_QUARNPOD, 2, 1024, {{0, 0, 202}, {-1, 0, 202}, {1, 0, 202}, {0, 1, 202}}},
      {E_QUARNPOD, 2, 1023, {{0, 0, 202}, {-1, 0, 202}, {1, 0, 202}, {0, -1, 202}, {0, 1, 202}}},
      {E_QUARNPOD, 2, -1, {{0, 0, 202}, {-1, 0, 202}, {1, 0, 202}, {0, -1, 202}}},
      {E_TOWER, 9, 0, {{0, 0, 202}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    awareness = std::make_unique<Awareness>(-1, 0x13900, 16, &walker, 10, 64000);
    radar.awareness = awareness.get();
    Contact(c.kind, c.team, 50, 20, c.height);
    radar.drawnHeading = RadarHud::kNoHeading;
    radar.Update();
    EXPECT_EQ(Around(64, 84), c.pixels);
  }
}

TEST_F(RadarHudPanel, TargetRingAndWaypoint) {
  Contact(E_MODULE, 1, 77, 20);
  PlayerTargetId = 77;
  SetWaypoint(walker.position.x, 0, walker.position.z - 500000, 0);
  radar.Update();
  EXPECT_EQ(Around(64, 84), (std::set<std::tuple<int, int, int>>{
                                {0, 0, 204}, {-2, 0, 204}, {2, 0, 204}, {0, -2, 204}, {0, 2, 204}}));
  // The far waypoint stays on its ring, 58 below the centre, in the colour of team 6.
  std::set<std::tuple<int, int, int>> cross, got;
  for (int s = -2; s <= 2; ++s) cross.insert({s, 0, 204}), cross.insert({0, s, 204});
  for (const auto& p : Around(64, 122)) {
    if (std::get<2>(p) != kRadarLetterColour) got.insert(p);  // the letter below shows through
  }
  EXPECT_EQ(got, cross);
}

TEST_F(RadarHudPanel, HiddenEnemiesShowOnlyToTheirTeamOrInGodMode) {
  struct Case {
    int team;
    uint32_t status;
    int god;
    bool shown;
  } cases[] = {
      {2, 0x00, 0, true},  {2, 0x20, 0, false}, {2, 0x80, 0, false}, {2, 0x40, 0, true},
      {1, 0x20, 0, true},  {1, 0xA0, 0, true},  {2, 0xA0, 1, true},
  };
  for (const Case& c : cases) {
    awareness = std::make_unique<Awareness>(-1, 0x13900, 16, &walker, 10, 64000);
    radar.awareness = awareness.get();
    Values.god = c.god;
    Contact(E_MODULE, c.team, 50, 20, 0, c.status);
    radar.drawnHeading = RadarHud::kNoHeading;
    radar.Update();
    EXPECT_EQ(Pixel(64, 84) == 204, c.shown) << c.team << " " << c.status << " " << c.god;
  }
}

// Without "radar.pcx" the panel is cleared and carries only the compass: three to five tick
// pixels every 15 degrees and the four letters.
TEST_F(RadarHudPanel, CompassWithoutPicture) {
  radar.Update();
  ASSERT_EQ(radar.drawnHeading, 0);
  // The cardinal ticks, right, down, left and up, each three pixels from radius 50 outward.
  EXPECT_EQ(Pixel(114, 64), 35);
  EXPECT_EQ(Pixel(115, 64), 33);
  EXPECT_EQ(Pixel(116, 64), 31);
  EXPECT_EQ(Pixel(117, 64), 0);
  EXPECT_EQ(Pixel(64, 114), 35);
  EXPECT_EQ(Pixel(14, 64), 35);
  EXPECT_EQ(Pixel(64, 14), 35);
  // Only ticks and letters: ticks from radius 50 out to 54 (the fifth pixel, colour 27, on the
  // diagonals only), the letters beyond them in each of the four directions.
  int letterSides[4] = {};
  for (int y = 0; y < kRadarSize; ++y) {
    for (int x = 0; x < kRadarSize; ++x) {
      const int c = Pixel(x, y);
      if (c == 0) continue;
      const double r = std::hypot(x - 64, y - 64);
      if (c == kRadarLetterColour) {
        EXPECT_TRUE(r >= 53 && r < 64) << x << "," << y;
        const int side = std::abs(x - 64) > std::abs(y - 64) ? (x > 64 ? 0 : 2) : (y > 64 ? 1 : 3);
        ++letterSides[side];
      } else {
        EXPECT_TRUE(c == 35 || c == 33 || c == 31 || c == 29 || c == 27) << c;
        EXPECT_TRUE(r >= 49 && r < 55.5) << x << "," << y;
      }
    }
  }
  for (int side = 0; side < 4; ++side) EXPECT_GE(letterSides[side], 5) << side;
  EXPECT_GT(Count(27), 0);
  EXPECT_GT(Count(29), Count(27));
}

TEST_F(RadarHudPanel, PictureOfAnySizeIsCutToThePanel) {
  for (auto [w, h] : {std::pair{128, 128}, std::pair{200, 40}, std::pair{20, 300}}) {
    radar.image = std::make_unique<uint8_t[]>(size_t(w) * size_t(h));
    for (int i = 0; i < w * h; ++i) radar.image[i] = uint8_t(100 + (i % w) % 50);
    radar.imageWidth = w;
    radar.imageHeight = h;
    radar.drawnHeading = RadarHud::kNoHeading;
    radar.Update();
    EXPECT_EQ(Pixel(3, 3), 3 < w && 3 < h ? 103 : 0) << w << "x" << h;
    EXPECT_EQ(Pixel(127, 127), w >= 128 && h >= 128 ? 100 + 127 % 50 : 0) << w << "x" << h;
  }
}

// A repaint when the walker has turned 45 steps or more since the last one, otherwise (and
// always while jammed) on every eighth update.
TEST_F(RadarHudPanel, RepaintPacing) {
  struct Case {
    int turnPerUpdate;
    bool jammed;
    std::vector<int> repaints;  // update numbers 1..16 that repaint (the first always does)
  } cases[] = {
      {0, false, {1, 9}},
      {44, false, {1, 3, 5, 7, 9, 11, 13, 15}},
      {22, false, {1, 4, 7, 10, 13, 16}},
      {45, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {-45, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {4095, false, {1, 9}},  // a step back by one, written as a raw angle
      {500, true, {1, 9}},
  };
  for (const Case& c : cases) {
    radar.drawnHeading = RadarHud::kNoHeading;
    radar.updateCount = 0;
    walker.heading = 0;
    walker.jammed = c.jammed;
    std::vector<int> got;
    for (int n = 1; n <= 16; ++n) {
      const size_t before = Locks();
      radar.Update();
      if (Locks() != before) got.push_back(n);
      walker.heading += c.turnPerUpdate;
    }
    EXPECT_EQ(got, c.repaints) << c.turnPerUpdate << (c.jammed ? " jammed" : "");
  }
  walker.jammed = 0;
}

TEST_F(RadarHudPanel, RangeStepsStopAtTheEndsAndRepaintAtTheNextUpdate) {
  EXPECT_EQ(radar.rangeStep, 1);
  radar.Update();
  radar.dirty = false;
  radar.PrevRange();
  EXPECT_EQ(radar.rangeStep, 1);
  EXPECT_TRUE(radar.dirty);
  const std::pair<int, int> steps[] = {{1, 2}, {2, 3}, {3, 4}, {4, 4}};
  Contact(E_MODULE, 1, 50, 5);
  for (auto [from, to] : steps) {
    ASSERT_EQ(radar.rangeStep, from);
    radar.dirty = false;
    radar.NextRange();
    EXPECT_EQ(radar.rangeStep, to);
    EXPECT_TRUE(radar.dirty);
    // Not turned, yet the next update shows the new range.
    radar.Update();
    EXPECT_EQ(Pixel(64, 64 + 5 * (1 << (to - 1))), 204) << to;
  }
  // The range step survives Init.
  radar.Init(8);
  EXPECT_EQ(radar.rangeStep, 4);
}

// A jammed walker's blips move by the next two entries of the random table per contact.
TEST_F(RadarHudPanel, JammedBlipsJitterThroughTheRandomTable) {
  for (int v : radar.randomTable) ASSERT_TRUE(v >= -16000 && v <= 16000);
  Contact(E_MODULE, 1, 50, 20);
  Contact(E_MODULE, 1, 51, 30);
  SetWaypoint(walker.position.x, 0, walker.position.z - 10000, 0);
  walker.jammed = 1;
  radar.randomIndex = 1022;
  radar.Update();
  // Two contacts, the waypoint without jitter: the index wraps from 1022 to 2.
  EXPECT_EQ(radar.randomIndex, 2);
  int x = 0, y = 0;
  const double dx = radar.randomTable[1023], dz = 20000 + radar.randomTable[0];
  ASSERT_TRUE(RadarBlipCentre(dx, dz, E_MODULE, 1, 0, &x, &y));
  EXPECT_EQ(Pixel(x, y), 204);
  walker.jammed = 0;
}

// The demo set's picture, as the build put it into the game archive, with the team colours
// written over its palette.
TEST_F(RadarHudPanel, DemoPictureFromTheGameArchive) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(dir, nullptr);
  QPKAPI::Init(4, 1);
  ASSERT_GE(QPKAPI::LogLib((std::string(dir) + "/GAME.QPK").c_str()), 0);
  radar.Init(8);
  QPKAPI::UnlogAllLibs();
  ASSERT_NE(radar.image, nullptr);
  EXPECT_EQ(radar.imageWidth, kRadarSize);
  EXPECT_EQ(radar.imageHeight, kRadarSize);
  const uint8_t colours[6][3] = {{255, 0, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 255, 0}};
  for (int i = 0; i < 6; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(radar.palette[(200 + i) * 3 + c], colours[i][c]) << 200 + i;
  }
  radar.Update();
  EXPECT_EQ(Pixel(0, 0), 0);    // outside the disc
  EXPECT_NE(Pixel(40, 50), 0);  // on it
}

TEST_F(RadarHudPanel, NothingWithoutAwarenessOrWalker) {
  radar.awareness = nullptr;
  radar.Update();
  EXPECT_EQ(radar.drawnHeading, RadarHud::kNoHeading);
  FakeObject notAWalker(E_QUARNPOD, 1, 9);
  Awareness other(-1, 0x13900, 4, &notAWalker, 10, 64000);
  radar.awareness = &other;
  radar.Update();
  EXPECT_EQ(radar.drawnHeading, RadarHud::kNoHeading);
}

// A texture the renderer refused leaves the radar uncreated: updates and draws do nothing.
TEST_F(RadarHudPanel, RefusedTextureLeavesThePanelUncreated) {
  RadarHud other;
  overlay.failCreate = true;
  other.Init(8);
  EXPECT_FALSE(other.created);
  other.awareness = awareness.get();
  const size_t calls = overlay.calls.size();
  other.Update();
  other.Draw();
  EXPECT_EQ(overlay.calls.size(), calls);
}

}  // namespace
