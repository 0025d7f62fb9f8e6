// The briefing map: the symbols (blinking, paths, heading, station keeping, the highlight's
// pulse, their drawing at the map's zoom, the burst), the zoom-pan map (the shown part, the
// animations, pause and resume) and the symbol container (clipping, removal).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "pexal/briefing_fixture.h"
#include "pexal/map_events.h"
#include "pexal/symbol.h"
#include "pexal/symbol_container.h"
#include "pexal/zoom_pan_bitmap.h"

namespace {

constexpr GadColor kRed{255, 0, 0};

class BriefingMap : public pexaltest::BriefingFixture {
 protected:
  void SetUp() override {
    BriefingFixture::SetUp();
    Symbol::SetTextSize(0);
  }
  // A map on a 600 x 400 image (colour from the position), shown at 321 x 296, in a screen
  // gadget of the root, so that containers find it as "^^map".
  ZoomPanBitmap* MakeMap(const char* image = "map.bmp") {
    WriteBmp("map.bmp", 600, 400, [](int x, int y) { return uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x40; });
    LogFiles();
    auto* screen = new Gadget("screen");
    Root().AddLastChild(screen);
    screen->SetLocalRect(GadRect(0, 0, 800, 600));
    screen->Show(true);
    auto* map = new ZoomPanBitmap("map", image);
    screen->AddLastChild(map);
    map->SetPosition(437, 69);
    map->SetSize(321, 296);
    map->Show(true);
    return map;
  }
  SymbolContainer* AddTo(ZoomPanBitmap* map, const char* name, Symbol* symbol) {
    auto* c = new SymbolContainer(name, symbol);
    map->AddLastChild(c);
    c->Gadget::SetPosition(0, 0);  // the container's own SetPosition moves its symbol
    c->SetSize(map->Width(), map->Height());
    c->SetMapTransform(map->ShownPart(), map->Width(), map->Height());
    c->Show(true);
    return c;
  }
};

// ---- Symbols ----

TEST_F(BriefingMap, SymbolsOfTheIconWords) {
  struct Case {
    const char* icon;
    bool mobile;
    bool made;
  } cases[] = {{"QUARNPOD", true, true},       {"hovertank", true, true}, {"AIRCRAFT", true, true},
               {"TOWER", false, true},         {"DEFENSE", false, true},  {"MISSIONOBJECTIVE", false, true},
               {"WAYPOINT", false, true},      {"TEXT", true, true},      {"TANK", false, false},
               {"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    std::unique_ptr<Symbol> s(Symbol::Create(c.icon, 1, 2, kRed, 0, "t"));
    ASSERT_EQ(s != nullptr, c.made);
    if (!s) continue;
    EXPECT_EQ(s->IsMobile(), c.mobile);
    EXPECT_EQ(s->GetX(), 1);
    EXPECT_EQ(s->GetY(), 2);
  }
  EXPECT_EQ(Symbol::Create(nullptr, 0, 0, kRed, 0, nullptr), nullptr);
}

TEST_F(BriefingMap, BlinkingStartsHiddenForTheOffTime) {
  TowerSymbol tower(10, 10, kRed);
  tower.Tick(100);
  tower.BlinkOn(666, 333);
  // Times after BlinkOn and whether the symbol is hidden then.
  struct Step {
    uint32_t at;
    bool hidden;
  } steps[] = {{0, true}, {332, true}, {333, false}, {998, false}, {999, true}, {1331, true}, {1332, false}};
  uint32_t now = 0;
  for (const Step& s : steps) {
    while (now < s.at) {
      tower.Tick(1);
      ++now;
    }
    EXPECT_EQ(tower.IsHidden(), s.hidden) << s.at;
  }
  tower.BlinkOff();
  EXPECT_FALSE(tower.IsHidden());
  tower.Tick(5000);
  EXPECT_FALSE(tower.IsHidden());
}

TEST_F(BriefingMap, HeadingAndZoomTurnAndScaleTheShape) {
  QuarnpodSymbol right(0, 0, kRed, 0), up(0, 0, kRed, 90);
  right.Draw();  // drawing rotates for the current zoom
  up.Draw();
  EXPECT_EQ(right.GetRotatedPoint(0).x, 5);
  EXPECT_EQ(right.GetRotatedPoint(0).y, 0);
  EXPECT_EQ(up.GetRotatedPoint(0).x, 0);
  EXPECT_EQ(up.GetRotatedPoint(0).y, -5);
  right.SetMapTransform(GadRect(0, 0, 400, 300), 800, 600);  // twice the size
  EXPECT_DOUBLE_EQ(right.GetXScale(), 2.0);
  right.Draw();
  EXPECT_EQ(right.GetRotatedPoint(0).x, 10);
  EXPECT_EQ(right.GetRotatedPoint(1).y, -6);
}

TEST_F(BriefingMap, PathsAreTravelledSegmentBySegment) {
  ZoomPanBitmap& map = *MakeMap();
  MapPath one("one");
  one.AddPoint(100, 0);
  QuarnpodSymbol pod(0, 0, kRed, 90);
  pod.SetPath(&one, 1000, &map);
  pod.Tick(500);
  EXPECT_EQ(pod.GetX(), 50);
  EXPECT_NEAR(pod.GetAngle(), 0.0, 1e-9) << "heads for the point";
  pod.Tick(500);
  EXPECT_EQ(pod.GetX(), 100);
  EXPECT_TRUE(pod.OnPath());
  pod.Tick(1);
  EXPECT_FALSE(pod.OnPath()) << "snapped to the last point, the path ends";
  pod.Tick(1000);
  EXPECT_EQ(pod.GetX(), 100);
  EXPECT_EQ(pod.GetY(), 0);

  // Two segments of equal length share the time equally; the heading follows each.
  MapPath two("two");
  two.AddPoint(130, 40);
  two.AddPoint(130, 90);
  pod.SetPath(&two, 1000, &map);
  pod.Tick(250);
  EXPECT_EQ(pod.GetX(), 115);
  EXPECT_EQ(pod.GetY(), 20);
  pod.Tick(251);
  EXPECT_EQ(pod.GetX(), 130);
  EXPECT_EQ(pod.GetY(), 40);
  pod.Tick(250);
  EXPECT_EQ(pod.GetY(), 65);
  EXPECT_NEAR(pod.GetAngle(), 3 * 3.14159265358979 / 2, 1e-9) << "down the screen";

  // A path of no length snaps at once, with no division by zero.
  MapPath here("here");
  here.AddPoint(pod.GetX(), pod.GetY());
  pod.SetPath(&here, 0, &map);
  pod.Tick(1);
  EXPECT_FALSE(pod.OnPath());
  MapPath empty("empty");
  pod.SetPath(&empty, 500, &map);
  EXPECT_FALSE(pod.OnPath());
}

TEST_F(BriefingMap, APanningSymbolCentresTheMapWhileItMoves) {
  ZoomPanBitmap& map = *MakeMap();
  MapPath path("p");
  path.AddPoint(200, 100);
  HovertankSymbol tank(0, 100, kRed, 0);
  tank.SetPath(&path, 1000, &map);
  tank.SetPan(true);
  tank.Tick(500);
  EXPECT_EQ(map.GetCenterX(), 100);
  EXPECT_EQ(map.GetCenterY(), 100);
  map.AllowSymbolPanning(false);
  tank.Tick(250);
  EXPECT_EQ(map.GetCenterX(), 100) << "not while the map forbids it";
  // A text symbol follows paths but neither turns nor pans.
  TextSymbol text(0, 0, kRed, 30, "x");
  text.SetPath(&path, 100, &map);
  text.SetPan(true);
  map.AllowSymbolPanning(true);
  text.Tick(50);
  EXPECT_EQ(text.GetX(), 100);
  EXPECT_EQ(map.GetCenterX(), 100);
  EXPECT_NEAR(text.GetAngle(), 30 * 3.14159265358979 / 180, 1e-9);
}

TEST_F(BriefingMap, FollowersKeepStationAndDropALeaderThatGoes) {
  auto* leader = new QuarnpodSymbol(100, 100, kRed, 0);
  AircraftSymbol wing(100, 50, kRed, 0);
  wing.SetLeader(leader);
  EXPECT_EQ(wing.GetDistance(), 50);
  EXPECT_EQ(wing.GetBearing(), 90);
  leader->SetPosition(200, 100);
  wing.Tick(16);
  EXPECT_EQ(wing.GetX(), 200);
  EXPECT_EQ(wing.GetY(), 50);
  // The leader turns to 90 degrees: the wing swings to keep its bearing and takes the heading.
  QuarnpodSymbol turned(200, 100, kRed, 90);
  wing.SetLeader(&turned, 90, 50);
  wing.Tick(16);
  EXPECT_EQ(wing.GetX(), 150);
  EXPECT_EQ(wing.GetY(), 100);
  EXPECT_NEAR(wing.GetAngle(), turned.GetAngle(), 1e-9);
  wing.SetLeader(leader);
  delete leader;
  EXPECT_EQ(wing.GetLeader(), nullptr);
  wing.Tick(16);  // nothing to follow, nothing touched
  wing.SetLeader(nullptr);
  EXPECT_EQ(wing.GetLeader(), nullptr);
}

TEST_F(BriefingMap, HighlightShrinksThenPulses) {
  HighlightSymbol ring(50, 50, kRed, 60, 20, 2000);
  EXPECT_EQ(ring.GetRadius(), 60);
  uint32_t t = 0;
  while (ring.IsShrinking() && t < 5000) {
    ring.Tick(1);
    ++t;
  }
  EXPECT_NEAR(double(t), 2100.0, 2.0);
  EXPECT_EQ(ring.GetRadius(), 18);
  int low = 100, high = 0;
  for (int i = 0; i < 2000; ++i) {
    ring.Tick(1);
    low = std::min(low, ring.GetRadius());
    high = std::max(high, ring.GetRadius());
  }
  EXPECT_EQ(low, 18);
  EXPECT_EQ(high, 22);
  // Without a time the circle starts at its final radius.
  HighlightSymbol at(0, 0, kRed, 40, 10, 0);
  EXPECT_EQ(at.GetRadius(), 10);
  EXPECT_FALSE(at.IsShrinking());
  at.Tick(125);
  EXPECT_EQ(at.GetRadius(), 12);
  EXPECT_DEATH(HighlightSymbol(0, 0, kRed, 10, 10, 100), "startRadius > finalRadius");
}

TEST_F(BriefingMap, FixedShapesAreDrawnOverAShadowAtTheMapsZoom) {
  ClearScreen();
  TowerSymbol tower(50, 50, kRed);
  tower.SetMapTransform(GadRect(0, 0, 800, 600), 800, 600);
  tower.Draw();
  // The tower's top bar runs from (-6, -6) to (7, -6); its shadow one pixel lower.
  EXPECT_EQ(Rgb(44, 44), Stored(0xFF0000));
  EXPECT_EQ(Rgb(57, 44), Stored(0xFF0000));
  EXPECT_EQ(Rgb(45, 45), 0u);
  EXPECT_EQ(Rgb(58, 45), 0u);
  // At twice the size the bar is twice as long and twice as far from the position.
  ClearScreen();
  tower.SetMapTransform(GadRect(0, 0, 400, 300), 800, 600);
  tower.Draw();
  EXPECT_EQ(Rgb(88, 88), Stored(0xFF0000));
  EXPECT_EQ(Rgb(114, 88), Stored(0xFF0000));
  EXPECT_EQ(Count(0, 0, 800, 60, 0xFF0000), 0);
  // Blinking hidden: nothing drawn.
  ClearScreen();
  tower.BlinkOn(100, 100);
  tower.Draw();
  EXPECT_EQ(Count(0, 0, 200, 200, 0xFF0000), 0);
}

TEST_F(BriefingMap, AnExplosionShowsTheSmallThenTheLargeBurst) {
  TowerSymbol tower(100, 100, kRed);
  tower.SetMapTransform(GadRect(0, 0, 800, 600), 800, 600);
  tower.Explode();
  tower.Tick(100);
  ClearScreen();
  tower.Draw();
  // The right-hand stroke of the small burst: (3, 0) to (6, 0); the tower still drawn.
  EXPECT_EQ(Rgb(104, 100), Stored(0xFF4040));
  EXPECT_NE(Rgb(108, 100), Stored(0xFF4040));
  EXPECT_GT(Count(80, 80, 120, 120, 0xFF0000), 0);
  tower.Tick(200);
  ClearScreen();
  tower.Draw();
  // The large one: (5, 0) to (8, 0), and the tower is gone.
  EXPECT_EQ(Rgb(107, 100), Stored(0xFF4040));
  EXPECT_NE(Rgb(103, 100), Stored(0xFF4040));
  EXPECT_EQ(Count(80, 80, 120, 120, 0xFF0000), 0);
}

TEST_F(BriefingMap, TextAndWaypointLabels) {
  Symbol::SetTextSize(1);
  TextSymbol big(200, 100, kRed, 0, "MMMM");
  Symbol::SetTextSize(0);
  TextSymbol small(200, 100, kRed, 0, "MMMM");
  EXPECT_GT(big.GetFont().Height(), small.GetFont().Height());
  ClearScreen();
  big.Draw();
  const int width = big.GetFont().TextWidth("MMMM");
  // Centred on x, black shadow one pixel right and down.
  EXPECT_GT(Count(200 - width / 2, 100, 200, 100 + 14, 0xFF0000), 0);
  EXPECT_GT(Count(200, 100, 200 + width / 2 + 1, 100 + 14, 0xFF0000), 0);
  EXPECT_EQ(Count(0, 0, 200 - width / 2, 600, 0xFF0000), 0);
  ClearScreen();
  WaypointSymbol wp(300, 300, kRed, "Alpha");
  EXPECT_STREQ(wp.GetLabel(), "Alpha");
  wp.Draw();
  EXPECT_GT(Count(306, 290, 340, 300, 0xFF0000), 0) << "the label at (x + 6, y - 10)";
  EXPECT_EQ(Rgb(300, 298), Stored(0xFF0000)) << "the mark's stem from (0, -2) up";
  EXPECT_DEATH(Symbol::SetTextSize(2), "size >= 0 && size < NUMTEXTFONTS");
}

// ---- The zoom-pan map ----

TEST_F(BriefingMap, TheShownPartStaysInsideTheImage) {
  ZoomPanBitmap* map = MakeMap();
  EXPECT_EQ(map->GetImageWidth(), 600);
  EXPECT_EQ(map->GetCenterX(), 300);
  EXPECT_EQ(map->GetCenterY(), 200);
  struct Case {
    int percent;
    int x, y;
    GadRect part;
  } cases[] = {
      {100, 300, 200, {1, 1, 599, 399}},   {50, 10, 10, {0, 0, 298, 198}},   {50, 590, 390, {301, 201, 599, 399}},
      {50, 300, 200, {151, 101, 449, 299}}, {150, 300, 200, {1, 1, 599, 399}}, {0, 300, 200, {299, 199, 301, 201}},
      {-20, 0, 0, {0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    map->SetScale(c.percent);
    map->CenterOn(c.x, c.y);
    EXPECT_EQ(map->ShownPart(), c.part);
  }
}

TEST_F(BriefingMap, ZoomAndPanAnimations) {
  ZoomPanBitmap* map = MakeMap();
  map->ZoomTo(50, 1000);
  EXPECT_TRUE(map->IsZooming());
  map->ZoomTo(20, 10);  // ignored while a zoom runs
  map->Tick(500);
  EXPECT_EQ(map->GetScale(), 750);
  map->Pause();
  map->Tick(300);
  EXPECT_EQ(map->GetScale(), 750) << "paused";
  map->Resume();
  map->Tick(500);
  EXPECT_EQ(map->GetScale(), 500);
  EXPECT_FALSE(map->IsZooming());
  map->ZoomTo(50, 1000);  // already there
  EXPECT_FALSE(map->IsZooming());
  map->ZoomTo(100, 0);  // no time: at once
  EXPECT_FALSE(map->IsZooming());
  EXPECT_EQ(map->GetScale(), 1000);

  map->PanTo(300, 200, 1000);  // the centre already
  EXPECT_FALSE(map->IsPanning());
  map->PanTo(400, 300, 1000);
  map->PanTo(0, 0, 10);  // ignored while a pan runs
  map->Tick(500);
  EXPECT_EQ(map->GetCenterX(), 350);
  EXPECT_EQ(map->GetCenterY(), 250);
  map->Tick(600);
  EXPECT_EQ(map->GetCenterX(), 400);
  EXPECT_FALSE(map->IsPanning());
  map->PanTo(10, 20, 0);
  EXPECT_EQ(map->GetCenterX(), 10);
  EXPECT_EQ(map->GetCenterY(), 20);
  EXPECT_TRUE(map->IsA(ZoomPanBitmap::ClassName()));
  EXPECT_TRUE(map->IsA(StaticBitmap::ClassName()));
  const char copy[] = "ZoomPanBitmap";
  EXPECT_FALSE(map->IsA(copy));
}

TEST_F(BriefingMap, TheMapStretchesItsShownPartAndPassesItToTheSymbols) {
  ZoomPanBitmap* map = MakeMap();
  map->SetScale(50);
  map->CenterOn(10, 10);  // the part (0, 0, 298, 198)
  SymbolContainer* c = AddTo(map, "t", new TowerSymbol(100, 100, kRed));
  map->Tick(16);
  EXPECT_DOUBLE_EQ(c->GetSymbol()->GetXScale(), 321.0 / 298.0);
  Frame();
  // The map's corner shows the image's corner, its middle the middle of the part (pixel 149, 99).
  EXPECT_EQ(Rgb(437, 69), Stored(0x000040));
  const uint32_t mid = Rgb(437 + 160, 69 + 148);
  EXPECT_NEAR(int(mid >> 16), 149, 8);
  EXPECT_NEAR(int(mid >> 8 & 255), 99, 8);
  // The tower at map (100, 100) is drawn at its transformed place.
  const GadPoint at = c->GetSymbol()->ToScreen(100 - 6, 100 - 6);
  EXPECT_EQ(Rgb(437 + at.x, 69 + at.y), Stored(0xFF0000));
}

// Every frame of a zoom shows the map whole. A frame repaints its changed area rectangle by
// rectangle, and where a symbol moving at the map's edge makes that area a stack of full-width
// bands, the map is drawn once per band, cut to it: no row of a band may stay unpainted (the
// screen's grey, which the image nowhere is), whatever the band and the zoom.
TEST_F(BriefingMap, EveryRowOfTheMapIsPaintedInEveryBandThroughoutAZoom) {
  ZoomPanBitmap* map = MakeMap();
  map->ZoomTo(20, 20000);
  int unpainted = 0;
  for (int ms = 0; ms < 20000; ms += 650) {
    map->Tick(650);
    for (const int band : {1, 7, 37, 100}) {
      ClearScreen();
      for (int top = 0; top < map->Height(); top += band) {
        const GadRect clip(0, top, map->Width(), std::min(top + band, map->Height()));
        GFX_setViewport(map->Left(), map->Top(), map->Left() + map->Width(), map->Top() + map->Height());
        GFX_setClipRect(clip.left, clip.top, clip.right, clip.bottom);
        map->Draw(clip);
      }
      for (int y = map->Top(); y < map->Top() + map->Height(); ++y)
        if (Count(map->Left(), y, map->Left() + map->Width(), y + 1, 0x282828) > 0) ++unpainted;
    }
  }
  EXPECT_EQ(unpainted, 0) << "rows with unpainted pixels";
}

// ---- The container ----

TEST_F(BriefingMap, ContainersDrawClippedToTheMapAndGoWhenDeleted) {
  ZoomPanBitmap* map = MakeMap();
  map->SetScale(100);
  // A tower on the image's right edge: half of it lies beyond the map.
  SymbolContainer* edge = AddTo(map, "edge", new TowerSymbol(599, 200, kRed));
  SymbolContainer* plain = AddTo(map, "plain", new TowerSymbol(300, 200, kRed));
  SymbolContainer* boom = AddTo(map, "boom", new DefenseSymbol(200, 200, kRed));
  Frame();
  EXPECT_GT(Count(437, 69, 758, 365, 0xFF0000), 0);
  EXPECT_EQ(Count(758, 0, 800, 600, 0xFF0000), 0) << "nothing right of the map";
  EXPECT_EQ(map->FindChild("plain", SymbolContainer::ClassName()), plain);
  EXPECT_EQ(map->FindChild("edge", SymbolContainer::ClassName()), edge);

  plain->Delete(false);
  boom->Delete(true);
  EXPECT_TRUE(boom->GetSymbol()->IsExploding());
  Frame(20);
  EXPECT_EQ(map->FindChild("plain", SymbolContainer::ClassName()), nullptr) << "gone at the next tick";
  Frame(20);  // deleted between frames
  EXPECT_FALSE(Gadget::HasDestroyed());
  for (int t = 40; t < 500; t += 20) Frame(20);
  ASSERT_EQ(map->FindChild("boom", SymbolContainer::ClassName()), boom) << "the burst shows for 500 ms";
  Frame(20);
  EXPECT_EQ(map->FindChild("boom", SymbolContainer::ClassName()), nullptr);

  // A paused container leaves its symbol still.
  edge->GetSymbol()->BlinkOn(10, 10);
  map->Pause();
  EXPECT_TRUE(edge->IsPaused());
  Frame(100);
  EXPECT_EQ(edge->GetSymbol()->GetTime(), 0u + edge->GetSymbol()->GetTime());
  const uint32_t before = edge->GetSymbol()->GetTime();
  Frame(100);
  EXPECT_EQ(edge->GetSymbol()->GetTime(), before);
  map->Resume();
  Frame(100);
  EXPECT_EQ(edge->GetSymbol()->GetTime(), before + 100);
  EXPECT_TRUE(edge->IsA(SymbolContainer::ClassName()));
}

TEST_F(BriefingMap, AContainerFindsItsMapForAPath) {
  ZoomPanBitmap* map = MakeMap();
  MapPath path("p");
  path.AddPoint(500, 300);
  SymbolContainer* c = AddTo(map, "pod", new QuarnpodSymbol(100, 100, kRed, 0));
  c->SetPath(&path, 1000);
  c->SetPan(true);
  Frame(500);
  int x = 0, y = 0;
  c->GetPosition(&x, &y);
  EXPECT_NEAR(x, 300, 10);
  EXPECT_NEAR(y, 200, 10);
  EXPECT_EQ(map->GetCenterX(), x) << "the pod pans the map it found";
  // Without a symbol the forwards do nothing.
  auto* empty = new SymbolContainer("e", nullptr);
  empty->SetPosition(1, 2);
  empty->BlinkOn(1, 1);
  empty->SetPath(&path, 10);
  x = -5;
  empty->GetPosition(&x, &y);
  EXPECT_EQ(x, -5);
  empty->Destroy();
}

}  // namespace
