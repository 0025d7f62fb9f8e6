// The application's frame loop on the harness screen: ticks and their walk, keyboard and mouse
// routing, the palette, the arrow cursor and the redraw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DazeVezuv/gad_bitmap.h"
#include "app_harness.h"
#include "GFX/windows_support.h"
#include "platform/win32/display.h"
#include "platform/win32/window.h"

namespace {

using dvtest::Log;
using dvtest::Probe;
using Loop = dvtest::Screen;

std::vector<std::string> Ticks() {
  std::vector<std::string> t;
  for (const std::string& s : Log())
    if (s.rfind("tick ", 0) == 0) t.push_back(s.substr(5));
  return t;
}

TEST_F(Loop, TickWalksTheWholeTreeSkippingOnlyUntickedGadgets) {
  auto* a = new Probe("a");
  auto* b = new Probe("b");
  Root().AddLastChild(a);
  Root().AddLastChild(b);
  a->AddLastChild(new Probe("a1"));
  a->AddLastChild(new Probe("a2"));
  b->AddLastChild(new Probe("b1"));
  b->SetTicking(false);
  clock.Advance(7);
  GameApp::OnGameLogic();
  // A gadget before its children, the children from last to first.
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"b1", "a", "a2", "a1"}));
  EXPECT_EQ(a->lastMs, 7u);

  // Two ticks within one millisecond: the second calls nothing.
  Log().clear();
  GameApp::OnGameLogic();
  EXPECT_TRUE(Ticks().empty());
  const uint32_t counter = Gadget::RedrawCounter();
  clock.Advance(1);
  GameApp::OnGameLogic();
  EXPECT_EQ(Ticks().size(), 4u);
  EXPECT_EQ(Gadget::RedrawCounter(), counter + 1);
}

TEST_F(Loop, WalkSurvivesGadgetsLeavingTheTreeDuringIt) {
  // Walk order of the root's children c, b, a (last to first); each case lets one gadget act.
  struct Case {
    const char* what;
    char actor;
    char victim;
    bool destroy;  // else unlink
    std::vector<std::string> ticked;
  };
  const Case cases[] = {
      {"destroys itself", 'c', 'c', true, {"c", "b", "a"}},
      {"destroys the next one", 'c', 'b', true, {"c", "a"}},
      {"destroys a visited one", 'b', 'c', true, {"c", "b", "a"}},
      {"unlinks itself", 'b', 'b', false, {"c", "b", "a"}},
      {"unlinks the next one", 'c', 'b', false, {"c", "a"}},
      {"destroys the one with children", 'c', 'b', true, {"c", "a"}},
  };
  for (const Case& c : cases) {
    Probe* g[3];
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
      g[i] = new Probe(names[i]);
      Root().AddLastChild(g[i]);
    }
    g[1]->AddLastChild(new Probe("b-child"));
    Probe* victim = g[c.victim - 'a'];
    const bool destroy = c.destroy;
    g[c.actor - 'a']->onTick = [victim, destroy](Probe*) {
      if (destroy)
        victim->Destroy();
      else
        victim->Unlink();
    };
    Log().clear();
    Frame();
    std::vector<std::string> ticked;
    for (const std::string& t : Ticks())
      if (t != "b-child") ticked.push_back(t);
    EXPECT_EQ(ticked, c.ticked) << c.what;
    Root().CheckTree();
    if (!destroy) victim->Destroy();
    Root().DestroyChildren();
    Gadget::ReapDestroyed();
  }
}

TEST_F(Loop, KeysGoToTheRootExceptEscAndTheDebugToggles) {
  auto* field = new Probe("field");
  Root().AddLastChild(field);
  field->TakeKeyFocus();
  Key('a', 0x1E);
  EXPECT_EQ(Log(), (std::vector<std::string>{"key field 97"}));

  Key(0, 0x3C, 0x20);  // Ctrl+F2
  EXPECT_TRUE(app->FrameRateShown());
  Key(0, 0x3D, 0x80);  // Ctrl (right-hand bit) + F3
  EXPECT_TRUE(app->RedrawRectsShown());
  EXPECT_TRUE(DirtyHas(639, 479));  // the whole root is redrawn with the outlines
  Key(0, 0x3C);  // F2 without Ctrl goes to the tree
  EXPECT_TRUE(app->FrameRateShown());
  EXPECT_EQ(Log().size(), 2u);

  const int releases = GadBitmap::ReleaseCount();
  Key(27, 0x01);  // Esc ends the program, whoever has the focus
  EXPECT_EQ(Log().size(), 2u);
  EXPECT_TRUE(app->GetFlag(GameApp::F_QUIT));
  EXPECT_FALSE(app->IsGraphicsShown());
  EXPECT_EQ(GadBitmap::ReleaseCount(), releases + 1);
  EXPECT_TRUE(GM_isQuit());
}

TEST_F(Loop, MouseCaptureHoverAndLocalCoordinates) {
  auto* a = new Probe("a", 100, 100, 50, 50);
  auto* b = new Probe("b", 200, 100, 50, 50);
  Root().AddLastChild(a);
  Root().AddLastChild(b);
  Root().SetFlag(Gadget::F_GRAB_MOUSE, false);

  struct Step {
    char kind;
    int x, y;
    uint32_t bits;
    std::vector<std::string> log;
    Gadget* owner;
    Gadget* hover;
  };
  const std::vector<Step> steps = {
      {'m', 110, 120, 0, {"enter a", "move a 10 20"}, nullptr, a},
      {'d', 110, 120, 1, {"down a 10 20 1"}, a, a},
      {'m', 210, 110, 1, {"move a 110 10"}, a, a},  // captured: a keeps the events
      {'d', 210, 110, 5, {"down a 110 10 3"}, a, a},  // left and right together: button 3
      {'u', 210, 110, 4, {"up a 110 10 2", "leave a", "enter b", "move b 10 10"}, nullptr, b},  // any up releases
      {'m', 700, 10, 0, {"leave b"}, nullptr, nullptr},  // over no gadget: no enter
      {'m', 5, 5, 0, {}, nullptr, &Root()},
      {'d', 5, 5, 1, {}, nullptr, &Root()},  // the root does not grab here
      {'d', 5, 5, 0, {}, nullptr, &Root()},  // no button bit: no call
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    Log().clear();
    Mouse(s.kind, s.x, s.y, s.bits);
    EXPECT_EQ(Log(), s.log) << "step " << i;
    EXPECT_EQ(app->GetMouseOwner(), s.owner) << "step " << i;
    EXPECT_EQ(app->GetHoverGadget(), s.hover) << "step " << i;
  }

  // A hovered gadget that is destroyed is left and forgotten; the next tick replays the move.
  Mouse('m', 210, 110, 0);
  Mouse('d', 210, 110, 1);
  Log().clear();
  b->Destroy();
  EXPECT_EQ(Log(), (std::vector<std::string>{"leave b"}));
  EXPECT_EQ(app->GetMouseOwner(), nullptr);
  EXPECT_EQ(app->GetHoverGadget(), nullptr);
  Frame();
  EXPECT_EQ(app->GetHoverGadget(), &Root());
  Gadget::ReapDestroyed();
}

// A root that is a plain gadget, as a program may make its own through CreateRootGadget.
class PlainRoot : public Gadget {
 public:
  PlainRoot() : Gadget("root") {
    SetFlag(F_IN_TREE, true);
    SetRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
};

// However a hovered or capturing gadget leaves the tree, the application drops it at once, so no
// mouse event reaches it after the reap has deleted it (ASan builds report any that does).
TEST_F(Loop, GadgetsLeavingTheTreeAreForgottenBeforeTheReap) {
  enum Where { kUnderRoot, kUnderPlainRoot, kInFreeModal };
  enum How { kDestroyChild, kDestroyPanel, kUnlinkPanel };
  const struct Case {
    const char* name;
    Where where;
    How how;
    bool capture;
  } cases[] = {
      {"root, destroy child", kUnderRoot, kDestroyChild, false},
      {"root, unlink panel, captured", kUnderRoot, kUnlinkPanel, true},
      {"plain root, destroy child", kUnderPlainRoot, kDestroyChild, false},
      {"plain root, destroy child, captured", kUnderPlainRoot, kDestroyChild, true},
      {"plain root, destroy panel", kUnderPlainRoot, kDestroyPanel, false},
      {"plain root, unlink panel, captured", kUnderPlainRoot, kUnlinkPanel, true},
      {"free modal, destroy child", kInFreeModal, kDestroyChild, false},
      {"free modal, destroy child, captured", kInFreeModal, kDestroyChild, true},
      {"free modal, destroy panel", kInFreeModal, kDestroyPanel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->DestroyRoot();
    Gadget::ReapDestroyed();
    app->makeRoot = c.where == kUnderPlainRoot ? [] { return static_cast<Gadget*>(new PlainRoot); }
                                               : std::function<Gadget*()>();
    app->StartGraphics();
    Root().SetFlag(Gadget::F_GRAB_MOUSE, false);
    auto* panel = new Probe("panel", 100, 100, 100, 100);
    auto* child = new Probe("child", 10, 10, 20, 20);  // screen 110..130
    if (c.where == kInFreeModal)
      app->PushModal(panel);  // a dialog that is not linked into the tree
    else
      Root().AddLastChild(panel);
    panel->AddLastChild(child);
    Mouse('m', 115, 115, 0);
    if (c.capture) Mouse('d', 115, 115, 1);
    ASSERT_EQ(app->GetHoverGadget(), child);
    ASSERT_EQ(app->GetMouseOwner(), c.capture ? child : nullptr);

    Log().clear();
    if (c.how == kDestroyChild) child->Destroy();
    if (c.how == kDestroyPanel) panel->Destroy();
    if (c.how == kUnlinkPanel) panel->Unlink();
    EXPECT_EQ(Log(), (std::vector<std::string>{"leave child"}));
    EXPECT_EQ(app->GetHoverGadget(), nullptr);
    EXPECT_EQ(app->GetMouseOwner(), nullptr);
    // A destroyed modal dialog no longer takes the hit tests.
    Gadget* const left = c.how == kDestroyChild ? panel : &Root();
    EXPECT_EQ(app->GadgetAt(115, 115), left);

    if (c.where == kInFreeModal && c.how == kDestroyChild) app->PopModal();
    if (c.how != kDestroyPanel) panel->Destroy();
    Gadget::ReapDestroyed();
    Log().clear();
    Mouse('m', 120, 120, 0);
    Mouse('d', 120, 120, 1);
    Mouse('u', 120, 120, 1);
    Frame();
    EXPECT_EQ(app->GetHoverGadget(), &Root());
    EXPECT_EQ(app->GetMouseOwner(), nullptr);
  }
}

TEST_F(Loop, ColourCubePalette) {
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        const uint32_t expected = uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51);
        EXPECT_EQ(Palette(r * 36 + g * 6 + b), expected) << r << g << b;
      }
  EXPECT_EQ(Palette(1), 0x000033u);
  EXPECT_EQ(Palette(215), 0xFFFFFFu);
}

// The arrow drawn by the software cursor, checked against a point-in-polygon reference.
bool InPolygon(const int (*p)[2], int n, double x, double y) {
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = p[i][0], yi = p[i][1], xj = p[j][0], yj = p[j][1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Whether any corner of pixel (x, y) lies inside the polygon.
bool Touches(const int (*p)[2], int n, int x, int y) {
  return InPolygon(p, n, x, y) || InPolygon(p, n, x + 1, y) || InPolygon(p, n, x, y + 1) ||
         InPolygon(p, n, x + 1, y + 1);
}
// Whether the whole pixel square (x, y) lies inside the polygon.
bool Within(const int (*p)[2], int n, int x, int y) {
  return InPolygon(p, n, x, y) && InPolygon(p, n, x + 1, y) && InPolygon(p, n, x, y + 1) &&
         InPolygon(p, n, x + 1, y + 1) && InPolygon(p, n, x + 0.5, y + 0.5);
}

// The distance from point (x, y) to the closed outline through the polygon's vertices.
double OutlineDistance(const int (*p)[2], int n, double x, double y) {
  double best = 1e9;
  for (int i = 0; i < n; ++i) {
    const double ax = p[i][0], ay = p[i][1], bx = p[(i + 1) % n][0], by = p[(i + 1) % n][1];
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

TEST_F(Loop, ArrowCursorPixelsAndDirtyBox) {
  // An opaque background, as every screen has, repaints what the arrow covered.
  auto* background = new Probe("background", 0, 0, 640, 480);
  background->fill = true;
  background->colour = GadColor{0, 0, 102};
  Root().AddLastChild(background);
  app->SetCursorVisible(true);
  Frame();
  Mouse('m', 300, 200, 0);
  Frame();
  const uint32_t blue = 0x000066, grey = 0x999999, white = 0xFFFFFF;  // (160, 160, 160) on the cube: 153
  const int arrow[4][2] = {{0, 0}, {6, 14}, {8, 8}, {14, 6}};
  const int inner[3][2] = {{2, 2}, {10, 7}, {5, 5}};
  int greys = 0, whites = 0, deep = 0;
  for (int y = -2; y < 18; ++y)
    for (int x = -2; x < 18; ++x) {
      const uint32_t px = Rgb(300 + x, 200 + y);
      if (px == white) {
        EXPECT_TRUE(Touches(inner, 3, x, y)) << x << "," << y;
        ++whites;
      } else if (px == grey) {
        EXPECT_TRUE(Touches(arrow, 4, x, y)) << x << "," << y;
        ++greys;
      } else if (px == 0) {
        EXPECT_LE(OutlineDistance(arrow, 4, x, y), 1.0) << x << "," << y;  // the outline
      } else {
        EXPECT_EQ(px, blue) << x << "," << y;
        EXPECT_FALSE(Within(arrow, 4, x, y)) << x << "," << y;
      }
      if (Within(arrow, 4, x, y) && !Touches(inner, 3, x, y) && OutlineDistance(arrow, 4, x, y) > 1.5) {
        EXPECT_EQ(px, grey) << x << "," << y;
        ++deep;
      }
    }
  EXPECT_GE(whites, 3);
  EXPECT_GE(greys, 20);
  EXPECT_GT(deep, 5);
  EXPECT_EQ(Rgb(300, 200), 0u);  // the outline's corners
  EXPECT_EQ(Rgb(314, 206), 0u);
  // The 16 x 16 box is dirty for the next frame (which repaints what lay under the arrow)...
  const GFX_box box = DirtyBox();
  EXPECT_EQ(box.left, 300);
  EXPECT_EQ(box.top, 200);
  EXPECT_EQ(box.right, 316);
  EXPECT_EQ(box.bottom, 216);
  // ...and was part of this frame's update.
  const GFX_region* shown = app->PreviousUpdate();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(GFX_ptInRegion(315, 215, shown));
  if (const char* dir = std::getenv("DV_SAVE_ARROW")) SaveFrame(std::string(dir) + "/arrow.png");

  // Moving away: the old place is repainted by the tree.
  Mouse('m', 100, 100, 0);
  Frame();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Rgb(300 + x, 200 + y), blue) << x << "," << y;
  EXPECT_EQ(Rgb(105, 108), grey);
}

// A still screen draws nothing: after a drawn frame, frames with nothing new neither draw a
// gadget nor the cursor, and the cursor's box stays dirty for the frame that next draws. Each
// change that shows on the screen makes the next frame draw again.
TEST_F(Loop, AStillScreenDrawsNothingUntilSomethingChanges) {
  auto* button = new Probe("button", 100, 100, 40, 20);  // in front of the background
  Root().AddLastChild(button);
  auto* background = new Probe("background", 0, 0, 640, 480);
  background->fill = true;
  background->colour = GadColor{0, 0, 102};
  Root().AddLastChild(background);
  app->SetCursorVisible(true);
  Mouse('m', 300, 200, 0);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool draws;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"the mouse moved", [] { Mouse('m', 310, 205, 0); }, true},
      {"the mouse moved where it was", [] { Mouse('m', 310, 205, 0); }, false},
      {"a gadget changed", [button] { button->Invalidate(); }, true},
      {"the cursor looks different", [this] { app->CursorChanged(); }, true},
      {"the cursor was hidden", [this] { app->SetCursorVisible(false); }, true},
      {"the hidden cursor's mouse moved", [] { Mouse('m', 400, 300, 0); }, false},
      {"the cursor came back", [this] { app->SetCursorVisible(true); }, true},
  };
  Frame();
  for (const Case& c : cases) {
    Frame();  // whatever the last case left is drawn
    const int before = background->draws, cursorBefore = app->cursorDraws;
    const GFX_box dirty = DirtyBox();
    c.change();
    Frame();
    const bool drawn = background->draws > before || app->cursorDraws > cursorBefore;
    EXPECT_EQ(drawn, c.draws) << c.what;
    if (!c.draws) {
      Frame();
      EXPECT_EQ(background->draws, before) << c.what;
      EXPECT_EQ(app->cursorDraws, cursorBefore) << c.what;
      const GFX_box still = DirtyBox();
      EXPECT_TRUE(still.left == dirty.left && still.top == dirty.top && still.right == dirty.right &&
                  still.bottom == dirty.bottom)
          << c.what << ": the dirty area waits for the next drawn frame";
    }
  }
  // The hidden cursor's place shows the background again, the shown one the arrow.
  EXPECT_EQ(Rgb(400, 300), 0u);
  app->SetCursorVisible(false);
  Frame();
  EXPECT_EQ(Rgb(400, 300), 0x000066u);
  EXPECT_EQ(Rgb(310, 205), 0x000066u);
}

// The cursor moved onto a gadget: the frame draws the gadget anew under the cursor's box at
// the mouse (what lay there last is not left to the back buffer), and the box stays dirty.
TEST_F(Loop, TheBoxAtAMovedCursorIsDrawnAnew) {
  auto* spot = new Probe("spot", 300, 200, 16, 16);
  spot->fill = true;
  spot->colour = GadColor{255, 0, 0};
  Root().AddLastChild(spot);
  auto* background = new Probe("background", 0, 0, 640, 480);
  background->fill = true;
  Root().AddLastChild(background);
  app->SetCursorVisible(true);
  Mouse('m', 100, 100, 0);
  Frame();
  Frame();
  const int before = spot->draws;
  Mouse('m', 300, 200, 0);
  Frame();
  Frame();
  EXPECT_GT(spot->draws, before);
  EXPECT_TRUE(DirtyHas(300, 200));
  EXPECT_TRUE(DirtyHas(315, 215));
}

TEST_F(Loop, FrameTimeAverages) {
  Frame(0);  // 0 ms counts as 1
  EXPECT_EQ(app->FrameTime(), 1u);
  EXPECT_DOUBLE_EQ(app->AverageFrameTime(), 1.0);
  Frame(9);
  EXPECT_EQ(app->FrameTime(), 9u);
  EXPECT_DOUBLE_EQ(app->AverageFrameTime(), 3.0);  // (3 x 1 + 9) / 4
}

TEST_F(Loop, FatalErrorCutsAnOverLongMessage) {
  const std::string longText(5000, 'x');
  EXPECT_EXIT(GameApp::FatalError("%s", longText.c_str()), ::testing::ExitedWithCode(1), "xxxxxxxx");
  EXPECT_EXIT(GameApp::FatalError(nullptr), ::testing::ExitedWithCode(1), "Unknown fatal error!");
}

// The display started through the framework itself, on the full-screen DIB driver with a
// listed 640 x 480 x 8 setting.
class Framework : public ::testing::Test {
 protected:
  platform::FakeClock clock{1000};
  void SetUp() override {
    platform::SetClock(&clock);
    platform::ResetMessageQueue();
    platform::ResetDisplaySettings();
    platform::SetDisplaySettings({{640, 480, 8}});
    GFX_exit();
    GM_resetState();
    // Options unlike the application's, so its own make the framework list the modes afresh.
    GM_driverOptions none{};
    GM_setDriverOptions(&none);
  }
  void TearDown() override {
    GFX_exit();
    GM_resetState();
    platform::ResetDisplaySettings();
    platform::SetClock(nullptr);
  }
};

// The pointer's place in the mode's coordinates, as the mouse events of the full-screen display
// give it.
GadPoint InMode(int x, int y) {
  int modeW = 0, modeH = 0, deskW = 0, deskH = 0;
  if (!GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH)) return GadPoint{x, y};
  return GadPoint{int(int64_t(x) * modeW / deskW), int(int64_t(y) * modeH / deskH)};
}

TEST_F(Framework, ResumeRebuildsADestroyedRootAndKeepsALiveOne) {
  dvtest::TestApp app;
  app.DriverOptions()[1] = 0;  // not the ReradoDraw drivers...
  app.DriverOptions()[7] = 1;  // ...but the full-screen DIB drivers
  // The software cursor is drawn where the pointer is from the first frame on, and where it is
  // when the display comes back: not at the top left until the mouse first moves.
  SetCursorPos(123, 45);
  app.Init();
  ASSERT_TRUE(app.IsGraphicsShown());
  EXPECT_EQ(app.GetMouseX(), InMode(123, 45).x);
  EXPECT_EQ(app.GetMouseY(), InMode(123, 45).y);
  EXPECT_GT(app.GetMouseX(), 0);
  EXPECT_EQ(app.GetWidth(), 640);
  EXPECT_EQ(app.rootsMade, 1);
  Gadget* first = app.GetRoot();

  // Hidden and back with the root alive: kept.
  app.ShowGraphics(false);
  app.SuspendGraphics();
  SetCursorPos(300, 200);
  app.ShowGraphics(true);
  app.ResumeGraphics();
  EXPECT_EQ(app.GetMouseX(), InMode(300, 200).x);
  EXPECT_EQ(app.GetMouseY(), InMode(300, 200).y);
  SetCursorPos(0, 0);
  EXPECT_EQ(app.GetRoot(), first);
  EXPECT_EQ(app.rootsMade, 1);

  // Destroyed while hidden: the application forgets it and makes a new one.
  app.ShowGraphics(false);
  app.SuspendGraphics();
  first->Destroy();
  EXPECT_EQ(app.GetRoot(), nullptr);
  app.ShowGraphics(true);
  app.ResumeGraphics();
  EXPECT_EQ(app.rootsMade, 2);
  ASSERT_NE(app.GetRoot(), nullptr);
  EXPECT_NE(app.GetRoot(), first);
  EXPECT_EQ(app.GetRoot()->GetRect(), GadRect(0, 0, 640, 480));
  Gadget::ReapDestroyed();
  app.SuspendGraphics();
}

}  // namespace
