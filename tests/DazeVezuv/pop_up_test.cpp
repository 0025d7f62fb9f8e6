// The pop-up through the application's event path: it floats in front and takes the mouse
// while shown, a release outside it (its right and bottom edges included) hides it and tells
// the owner once, its children's memos go to the owner, and destroying it tells nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/pop_up.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

// Logs every memo it receives as "<receiver> <memo class> <sender>".
class Listener : public Gadget {
 public:
  explicit Listener(const char* name) : Gadget(name) {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    Log().push_back(std::string(GetName()) + " " + memo->GetClassName() + " " + memo->GetGadget()->GetName());
    return 1;
  }
};

class PopUps : public WidgetScreen {
 protected:
  // A font of its own: the font cache lives as long as the process, and other tests count it.
  void MakeFiles() override { WriteTestFont(dir.file("listfont.fnt")); }
  void SetUp() override {
    WidgetScreen::SetUp();
    parent = new Listener("parent");
    Root().AddLastChild(parent);
    owner = new Listener("owner");
    parent->AddLastChild(owner);
    popUp = new PopUp("pop", owner);
    popUp->SetLocalRect(GadRect(100, 100, 200, 150));
    button = new ButtonGadget("inside", "OK");
    button->SetFont("listfont.fnt");
    button->SetLocalRect(GadRect(10, 10, 60, 30));
    button->Show(true);
    popUp->AddLastChild(button);
  }
  void TearDown() override {
    if (popUp && !popUp->GetFlag(Gadget::F_DESTROYING)) popUp->Destroy();
    WidgetScreen::TearDown();
  }
  static void Click(int x, int y) {
    Mouse('m', x, y, 0);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  Listener* parent = nullptr;
  Listener* owner = nullptr;
  PopUp* popUp = nullptr;
  ButtonGadget* button = nullptr;
};

TEST_F(PopUps, ShownItIsTheRootsFrontChildAndTakesTheMouseEverywhere) {
  EXPECT_EQ(popUp->Parent(), nullptr);  // not in the tree before it is shown
  popUp->Show(true);
  EXPECT_EQ(Root().FirstChild(), popUp);
  EXPECT_TRUE(popUp->IsA(Frame::ClassName()));
  // The mouse reaches only the pop-up: a point over the listener gives the pop-up.
  EXPECT_EQ(app->GadgetAt(400, 400), popUp);
  EXPECT_EQ(app->GadgetAt(115, 115), button);
}

TEST_F(PopUps, AReleaseOutsideHidesItAndTellsTheOwnerOnce) {
  struct Case {
    const char* name;
    int x, y;  // screen position of the release
    bool hides;
  } cases[] = {
      {"inside", 150, 140, false},     {"last column", 199, 120, false}, {"right edge", 200, 120, true},
      {"bottom edge", 150, 150, true}, {"left of it", 99, 120, true},    {"above it", 150, 99, true},
  };
  for (const Case& c : cases) {
    popUp->Show(true);
    Log().clear();
    Mouse('d', c.x, c.y);
    Mouse('u', c.x, c.y);
    EXPECT_EQ(popUp->GetFlag(Gadget::F_SHOWN), !c.hides) << c.name;
    const std::vector<std::string> told = {"owner PopDownMemo pop"};
    EXPECT_EQ(Log(), c.hides ? told : std::vector<std::string>{}) << c.name;
    if (c.hides) {
      EXPECT_EQ(app->GadgetAt(400, 400), owner) << c.name << ": no longer modal";
    }
  }
  // Hiding a hidden pop-up tells nobody.
  Log().clear();
  popUp->Show(false);
  EXPECT_TRUE(Log().empty());
}

TEST_F(PopUps, ItsChildrensMemosGoToTheOwnerNotToItsParent) {
  popUp->Show(true);
  Log().clear();
  Click(120, 120);
  ASSERT_FALSE(Log().empty());
  for (const std::string& line : Log()) EXPECT_EQ(line.rfind("owner ", 0), 0u) << line;
  EXPECT_NE(std::find(Log().begin(), Log().end(), "owner ClickMemo inside"), Log().end());
}

TEST_F(PopUps, DestroyingItTellsNobodyAndFreesTheMouse) {
  popUp->Show(true);
  Log().clear();
  popUp->Destroy();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(app->GadgetAt(400, 400), owner);
  Gadget::ReapDestroyed();
  popUp = nullptr;
}

}  // namespace
}  // namespace dvtest
