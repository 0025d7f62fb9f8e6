// The gadget tree inside a running application: paths, hit tests, deferred destruction, key
// focus, geometry and the once-per-tick invalidation.
#include <gtest/gtest.h>

#include <cstring>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/root_gadget.h"
#include "app_harness.h"

namespace {

using dvtest::Log;
using dvtest::Probe;
using Tree = dvtest::Screen;

class Button : public Gadget {
 public:
  explicit Button(const char* name) : Gadget(name) {}
  static const char* ClassName() { return "Button"; }
  const char* GetClassName() const override { return ClassName(); }
  bool IsA(const char* className) const override { return className == ClassName() || Gadget::IsA(className); }
};

TEST_F(Tree, FindChildPaths) {
  auto* screenG = new Probe("screen");
  auto* panel = new Probe("panel");
  auto* ok = new Button("ok");
  auto* okay = new Probe("okay");
  auto* dupA = new Probe("dup");
  auto* dupB = new Probe("dup");
  auto* deep = new Probe("deep");
  Root().AddLastChild(screenG);
  screenG->AddLastChild(panel);
  panel->AddLastChild(ok);
  panel->AddLastChild(okay);
  screenG->AddLastChild(dupA);
  screenG->AddLastChild(dupB);
  dupB->AddLastChild(deep);

  struct Case {
    Gadget* from;
    const char* path;
    const char* className;
    Gadget* expected;
  };
  const char buttonCopy[] = "Button";
  const char gadgetCopy[] = "Gadget";
  const Case cases[] = {
      {&Root(), "screen.panel.ok", nullptr, ok},
      {&Root(), "screen.panel.okay", nullptr, okay},  // "ok" is a prefix but not followed by '.' or the end
      {&Root(), "..screen", nullptr, screenG},
      {&Root(), "", nullptr, &Root()},
      {screenG, "", nullptr, screenG},
      {&Root(), "Screen", nullptr, nullptr},  // names compare case-sensitively
      {&Root(), "screen.panel.missing", nullptr, nullptr},
      {ok, "^okay", nullptr, okay},  // a caret searches the parent's children
      {ok, "^^dup", nullptr, dupA},
      {&Root(), "^^screen", nullptr, screenG},  // carets at the top are skipped
      {&Root(), "screen.dup.deep", nullptr, deep},  // a failed branch goes on with the next equal name
      {&Root(), "screen.panel.ok", Button::ClassName(), ok},
      {&Root(), "screen.panel.ok", buttonCopy, nullptr},  // subclasses match class-name pointers only
      {&Root(), "screen.panel.ok", gadgetCopy, ok},      // the base level also accepts an equal string
      {&Root(), "screen.panel.okay", Button::ClassName(), nullptr},
      {&Root(), "", RootGadget::ClassName(), &Root()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from->FindChild(c.path, c.className), c.expected) << c.path;
  EXPECT_EQ(Root().GetChild("screen.panel"), panel);
  EXPECT_DEATH(Root().GetChild("nothing"), "result != NULL");
  EXPECT_DEATH(Root().FindChild(nullptr), "name != NULL");
  Root().CheckTree();
}

TEST_F(Tree, HitTestThroughDisabledGadgetsAndTheModalStack) {
  auto* back = new Probe("back", 0, 0, 200, 200);
  auto* front = new Probe("front", 50, 50, 50, 50);
  auto* inner = new Probe("inner", 10, 10, 10, 10);  // inside front, at screen 60..70
  auto* dialog = new Probe("dialog", 300, 300, 100, 100);
  auto* dialogButton = new Probe("dialogButton", 5, 5, 20, 20);
  Root().AddLastChild(back);
  Root().AddFirstChild(front);  // front-most
  front->AddLastChild(inner);
  Root().AddFirstChild(dialog);
  dialog->AddLastChild(dialogButton);

  struct Case {
    int x, y;
    Gadget* expected;
  };
  const Case open[] = {{65, 65, inner}, {55, 55, front}, {10, 10, back}, {500, 10, &Root()}, {700, 10, nullptr}};
  for (const Case& c : open) EXPECT_EQ(app->GadgetAt(c.x, c.y), c.expected) << c.x << "," << c.y;

  inner->Enable(false);
  EXPECT_EQ(app->GadgetAt(65, 65), front);  // a disabled gadget hands the point to its parent
  front->Enable(false);
  EXPECT_EQ(app->GadgetAt(65, 65), &Root());
  front->Enable(true);
  inner->Enable(true);
  front->Show(false);
  EXPECT_EQ(app->GadgetAt(65, 65), back);
  front->Show(true);

  app->PushModal(dialog);
  const Case modal[] = {{310, 310, dialogButton}, {350, 350, dialog}, {65, 65, dialog}, {700, 10, dialog}};
  for (const Case& c : modal) EXPECT_EQ(app->GadgetAt(c.x, c.y), c.expected) << c.x << "," << c.y;

  // A modal gadget that leaves the tree stops taking the hit tests.
  dialog->Destroy();
  EXPECT_EQ(app->GadgetAt(65, 65), inner);
  app->PopModal();  // empty stack: nothing happens
  Root().AddLastChild(new Probe("late"));
  Gadget::ReapDestroyed();
}

// Hiding a modal gadget (with children or without) keeps it on the modal stack: shown again it
// still takes every hit, and the next PopModal takes it, not the one below.
TEST_F(Tree, AHiddenModalGadgetStaysModal) {
  for (const bool withChild : {true, false}) {
    SCOPED_TRACE(withChild ? "with a child" : "without children");
    auto* below = new Probe("below", 0, 0, 200, 200);
    auto* dialog = new Probe("dialog", 300, 300, 100, 100);
    Root().AddLastChild(below);
    Root().AddFirstChild(dialog);
    Probe* button = nullptr;
    if (withChild) {
      button = new Probe("button", 5, 5, 20, 20);
      dialog->AddLastChild(button);
      button->TakeKeyFocus();
    }
    app->PushModal(below);
    app->PushModal(dialog);
    dialog->Show(false);
    dialog->Show(true);
    EXPECT_EQ(app->GadgetAt(50, 50), dialog);  // a click outside the dialog does not reach below
    if (button) {
      EXPECT_EQ(app->GadgetAt(310, 310), button);
    }
    app->PopModal();
    EXPECT_EQ(app->GadgetAt(250, 250), below);  // below is still modal
    app->PopModal();
    EXPECT_EQ(app->GadgetAt(250, 250), &Root());
    below->Destroy();
    dialog->Destroy();
    Gadget::ReapDestroyed();
  }
}

TEST_F(Tree, ReapDeletesInReverseOrderOfDestroy) {
  auto* a = new Probe("a");
  auto* b = new Probe("b");
  auto* c = new Probe("c");
  Root().AddLastChild(a);
  Root().AddLastChild(b);
  a->AddLastChild(c);
  a->Destroy();  // c first, then a
  b->Destroy();
  EXPECT_EQ(Root().FirstChild(), nullptr);
  EXPECT_TRUE(a->GetFlag(Gadget::F_DESTROYING));
  EXPECT_TRUE(Log().empty());
  Gadget::ReapDestroyed();
  EXPECT_EQ(Log(), (std::vector<std::string>{"delete b", "delete a", "delete c"}));

  // A child added to a parent being destroyed is destroyed at once; both go at the next reap.
  Log().clear();
  auto* parent = new Probe("parent");
  Root().AddLastChild(parent);
  parent->Destroy();
  auto* late = new Probe("late");
  parent->AddLastChild(late);
  EXPECT_TRUE(late->GetFlag(Gadget::F_DESTROYING));
  EXPECT_EQ(parent->FirstChild(), late);
  late->Show(true);
  EXPECT_FALSE(late->GetFlag(Gadget::F_SHOWN));  // a gadget being destroyed is never shown
  Gadget::ReapDestroyed();
  EXPECT_EQ(Log(), (std::vector<std::string>{"delete late", "delete parent"}));
}

TEST_F(Tree, KeyFocusIsReleasedOnHideAndUnlink) {
  struct Case {
    const char* what;
    bool childHasChildren;
    int action;  // 0 hide the focused child, 1 unlink it, 2 destroy it, 3 hide its parent
    bool rootKeeps, panelKeeps;
  };
  const Case cases[] = {
      {"hide childless", false, 0, true, true},  // a hidden childless gadget keeps focus
      {"hide with children", true, 0, true, false},
      {"unlink", false, 1, true, false},
      {"destroy", true, 2, true, false},
      {"hide the parent", false, 3, false, true},
  };
  for (const Case& c : cases) {
    auto* panel = new Probe("panel");
    auto* field = new Probe("field");
    Root().AddLastChild(panel);
    panel->AddLastChild(field);
    if (c.childHasChildren) field->AddLastChild(new Probe("caret"));
    ASSERT_TRUE(field->TakeKeyFocus());
    EXPECT_TRUE(field->HasKeyFocus());
    if (c.action == 0) field->Show(false);
    if (c.action == 1) field->Unlink();
    if (c.action == 2) field->Destroy();
    if (c.action == 3) panel->Show(false);
    EXPECT_EQ(Root().KeyFocus() == panel, c.rootKeeps) << c.what;
    EXPECT_EQ(panel->KeyFocus() == field, c.panelKeeps) << c.what;
    Root().CheckTree();
    if (c.action == 1) field->Destroy();
    panel->Destroy();
    Gadget::ReapDestroyed();
  }
}

TEST_F(Tree, MovingAGadgetMovesItsWholeSubtree) {
  auto* outer = new Probe("outer", 100, 100, 200, 200);
  auto* mid = new Probe("mid", 10, 10, 100, 100);
  auto* leaf = new Probe("leaf", 5, 5, 10, 10);
  Root().AddLastChild(outer);
  outer->AddLastChild(mid);
  mid->AddLastChild(leaf);
  EXPECT_EQ(leaf->GetRect(), GadRect(115, 115, 125, 125));
  outer->SetPosition(200, 50);
  EXPECT_EQ(mid->GetRect(), GadRect(210, 60, 310, 160));
  EXPECT_EQ(leaf->GetRect(), GadRect(215, 65, 225, 75));
  outer->SetRect(GadRect(0, 0, 50, 50));
  EXPECT_EQ(leaf->GetRect(), GadRect(15, 15, 25, 25));
  EXPECT_EQ(outer->GetLocalRect(), GadRect(0, 0, 50, 50));
  // Unlinked, a gadget's screen rect is its local rect.
  mid->Unlink();
  EXPECT_EQ(mid->GetRect(), GadRect(10, 10, 110, 110));
  EXPECT_EQ(leaf->GetRect(), GadRect(15, 15, 25, 25));
  EXPECT_FALSE(leaf->GetFlag(Gadget::F_IN_TREE));
  mid->Destroy();
}

TEST_F(Tree, InvalidationIsAddedOncePerTick) {
  auto* g = new Probe("g", 100, 100, 20, 20);
  Root().AddLastChild(g);
  Frame();  // first draws done, dirty area spent
  ASSERT_EQ(DirtyBox().right, 0);
  Gadget::NextFrame();
  g->Invalidate();
  EXPECT_TRUE(DirtyHas(100, 100));
  g->Invalidate();  // the same tick: already in the dirty area
  GameApp::OnDraw();
  EXPECT_EQ(DirtyBox().right, 0);
  g->Invalidate();  // still the same tick, but the draw spent the area: a change after it counts
  EXPECT_TRUE(DirtyHas(119, 119));
  EXPECT_FALSE(DirtyHas(120, 120));

  // A shown front sibling covers its part; a hidden one does not.
  GameApp::OnDraw();
  auto* cover = new Probe("cover", 100, 100, 10, 20);
  Root().AddFirstChild(cover);
  GameApp::OnDraw();
  Gadget::NextFrame();
  g->Invalidate();
  EXPECT_FALSE(DirtyHas(105, 105));
  EXPECT_TRUE(DirtyHas(115, 105));
}

// A filled probe of the colour linked under the parent: first (front-most) or last.
Probe* Filled(Gadget& parent, const char* name, GadRect r, GadColor colour, bool front) {
  auto* p = new Probe(name, r.left, r.top, r.right - r.left, r.bottom - r.top);
  p->fill = true;
  p->colour = colour;
  if (front) parent.AddFirstChild(p);
  else parent.AddLastChild(p);
  return p;
}

constexpr uint32_t kBlue = 0x000066;
constexpr GadColor kBlueColour{0, 0, 102};
constexpr GadColor kWhite{255, 255, 255};

TEST_F(Tree, MovedOrLinkedWithinOneTickIsDrawnAtItsNewPlace) {
  const uint32_t blue = kBlue;
  Filled(Root(), "background", GadRect(0, 0, 640, 480), kBlueColour, false);
  Probe* g = Filled(Root(), "g", GadRect(100, 100, 120, 120), kWhite, true);
  Frame();
  EXPECT_EQ(Rgb(110, 110), 0xFFFFFFu);
  // Invalidated, then moved in the same tick: both places are repainted.
  Gadget::NextFrame();
  g->Invalidate();
  g->SetPosition(300, 200);
  GameApp::OnDraw();
  EXPECT_EQ(Rgb(110, 110), blue);
  EXPECT_EQ(Rgb(310, 210), 0xFFFFFFu);

  // Re-parented under a moved parent in the same tick.
  auto* holder = new Probe("holder", 400, 300, 100, 100);
  Root().AddFirstChild(holder);
  Frame();
  Gadget::NextFrame();
  g->Invalidate();
  holder->AddLastChild(g);  // position (300, 200) inside holder: mostly off the holder
  g->SetPosition(10, 10);
  GameApp::OnDraw();
  EXPECT_EQ(Rgb(310, 210), blue);
  EXPECT_EQ(Rgb(415, 315), 0xFFFFFFu);

  // Shown before it is linked, linked within the same tick.
  auto* late = new Probe("late", 20, 20, 10, 10);
  late->fill = true;
  late->colour = GadColor{255, 0, 0};
  Gadget::NextFrame();
  late->Invalidate();
  Root().AddFirstChild(late);
  EXPECT_TRUE(DirtyHas(25, 25));
  GameApp::OnDraw();
  EXPECT_EQ(Rgb(25, 25), 0xFF0000u);
}

// A shown gadget that shrinks gives its old area back to what lies below, as a move does.
TEST_F(Tree, ShrinkingAShownGadgetRepaintsItsOldArea) {
  const uint32_t blue = kBlue;
  Filled(Root(), "background", GadRect(0, 0, 640, 480), kBlueColour, false);
  Probe* g = Filled(Root(), "g", GadRect(100, 100, 200, 200), kWhite, true);
  Frame();
  EXPECT_EQ(Rgb(180, 180), 0xFFFFFFu);
  Gadget::NextFrame();
  g->SetSize(50, 50);
  GameApp::OnDraw();
  EXPECT_EQ(Rgb(120, 120), 0xFFFFFFu);
  EXPECT_EQ(Rgb(180, 180), blue);
  EXPECT_EQ(Rgb(120, 180), blue);
  EXPECT_EQ(Rgb(180, 120), blue);
  // Narrower but taller: the cut-off strip is repainted, the new part drawn.
  Gadget::NextFrame();
  g->SetSize(20, 80);
  GameApp::OnDraw();
  EXPECT_EQ(Rgb(130, 110), blue);
  EXPECT_EQ(Rgb(110, 170), 0xFFFFFFu);
}

TEST_F(Tree, TabRingSplicesAndUnlinks) {
  auto* a = new Probe("a");
  auto* b = new Probe("b");
  auto* c = new Probe("c");
  a->UnlinkTab(b);  // two lone gadgets: a ring of two
  EXPECT_EQ(a->NextTab(), b);
  EXPECT_EQ(b->NextTab(), a);
  a->UnlinkTab(c);  // c follows a directly
  EXPECT_EQ(a->NextTab(), c);
  EXPECT_EQ(c->NextTab(), b);
  EXPECT_EQ(b->NextTab(), a);
  EXPECT_EQ(a->PrevTab(), b);
  c->UnlinkTab(nullptr);
  EXPECT_EQ(c->NextTab(), c);
  EXPECT_EQ(a->NextTab(), b);
  for (Gadget* g : {a, b, c}) g->Destroy();
  Gadget::ReapDestroyed();  // reaping takes each out of its ring before the destructor checks it
}

TEST(Helpers, StrICmpComparesWithoutCase) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  const Case cases[] = {{"OK", "ok", 0}, {"", "", 0}, {"abc", "abd", -1}, {"b", "A", 1}, {"ab", "abc", -1}, {"[", "a", -1}};
  for (const Case& c : cases) {
    const int r = StrICmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
  }
}

}  // namespace
