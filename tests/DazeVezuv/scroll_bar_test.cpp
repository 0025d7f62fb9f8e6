// The scroll bar through the application's event path: thumb placement for ranges (empty and
// short tracks included), held arrows, paging on the track, dragging the thumb and the jump back
// when the mouse leaves the bar, the lit track while held, and the arrows drawn.
#include <gtest/gtest.h>

#include <string>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/scroll_bar.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

// The bar's parent: counts the scroll memos and notes the value each one carried.
class Owner : public Gadget {
 public:
  Owner() : Gadget("owner") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    if (memo->IsA(ScrollMemo::ClassName())) {
      ++scrolls;
      values.push_back(static_cast<ScrollBar*>(memo->GetGadget())->GetValue());
    }
    return 1;
  }
  int scrolls = 0;
  std::vector<int> values;
};

class ScrollBars : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  void SetUp() override {
    WidgetScreen::SetUp();
    owner = new Owner;
    Root().AddLastChild(owner);
  }
  // A bar at (100, 100) under the owner: vertical 15 x 150 unless told otherwise.
  ScrollBar* Add(int w = 15, int h = 150, bool horizontal = false) {
    auto* bar = new ScrollBar("bar", w, h, horizontal);
    bar->MoveTo(100, 100);
    bar->Show(true);
    owner->AddLastChild(bar);
    return bar;
  }
  // Press and release with the mouse moved there first (buttons need the mouse inside).
  static void Click(int x, int y) {
    Mouse('m', x, y, 0);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  Owner* owner = nullptr;
};

TEST_F(ScrollBars, TheThumbStandsForTheValueAndAtTForAnEmptyRangeOrAShortTrack) {
  struct Case {
    const char* name;
    int w, h;
    bool horizontal;
    int min, max, value;
    int thumb;  // position along
  } cases[] = {
      {"min", 15, 150, false, 0, 9, 0, 15},
      {"max", 15, 150, false, 0, 9, 9, 120},  // L - 2T
      {"middle truncated", 15, 150, false, 0, 9, 4, 15 + 46},  // 4 x 105 / 9 = 46.7
      {"range from 5", 15, 150, false, 5, 14, 5, 15},
      {"above max", 15, 150, false, 0, 9, 40, 120},
      {"horizontal", 200, 20, true, 0, 10, 5, 20 + 70},
      {"max equals min", 15, 150, false, 3, 3, 3, 15},
      {"max below min", 15, 150, false, 6, 2, 0, 15},
      {"no travel", 15, 45, false, 0, 9, 5, 15},
      {"track shorter than thumb", 15, 40, false, 0, 9, 9, 15},
  };
  for (const Case& c : cases) {
    ScrollBar* bar = Add(c.w, c.h, c.horizontal);
    bar->SetMin(c.min);
    bar->SetMax(c.max);
    bar->SetValue(c.value);
    EXPECT_EQ(bar->ThumbPos(), c.thumb) << c.name;
    Gadget* thumb = bar->FindChild("Thumb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(c.horizontal ? thumb->GetY() : thumb->GetX(), 0) << c.name;
    bar->Destroy();
  }
  ScrollBar* bar = Add(15, 150);
  bar->SetMax(2);
  bar->SetMin(6);
  bar->SetValue(4);
  EXPECT_EQ(bar->GetValue(), 6);  // min wins over max
}

TEST_F(ScrollBars, TheButtonsAreLaidOutAtTheEndsAndFollowTheSize) {
  ScrollBar* bar = Add(15, 150);
  EXPECT_EQ(bar->GetChild("Up")->GetLocalRect(), GadRect(0, 0, 15, 15));
  EXPECT_EQ(bar->GetChild("Down")->GetLocalRect(), GadRect(0, 135, 15, 150));
  EXPECT_EQ(bar->GetChild("Thumb")->GetLocalRect(), GadRect(0, 15, 15, 30));
  EXPECT_EQ(static_cast<ScrollBarButton*>(bar->GetChild("Up"))->GetDirection(), ScrollBarButton::kUp);
  bar->SetValue(9);
  bar->SetSize(20, 200);
  EXPECT_EQ(bar->GetChild("Down")->GetLocalRect(), GadRect(0, 180, 20, 200));
  EXPECT_EQ(bar->ThumbPos(), 160);  // L - 2T at the new size
  bar->SetHorizontal(true);         // 20 wide along, 200 across
  EXPECT_EQ(bar->GetChild("Down")->GetLocalRect(), GadRect(-180, 0, 20, 200));
  EXPECT_EQ(bar->ThumbPos(), 200);  // the short track: at T

  ScrollBar* h = Add(120, 20, true);
  EXPECT_EQ(h->GetChild("Down")->GetLocalRect(), GadRect(100, 0, 120, 20));
  EXPECT_EQ(static_cast<ScrollBarButton*>(h->GetChild("Up"))->GetDirection(), ScrollBarButton::kLeft);
  EXPECT_EQ(static_cast<ScrollBarButton*>(h->GetChild("Down"))->GetDirection(), ScrollBarButton::kRight);
}

TEST_F(ScrollBars, AHeldArrowStepsEvery150MsAndNeverPassesTheEnds) {
  ScrollBar* bar = Add();
  Frame();
  Mouse('m', 105, 240, 0);  // on "Down"
  Mouse('d', 105, 240);
  EXPECT_EQ(bar->GetValue(), 0);  // the press alone does not step
  Frame(149);
  EXPECT_EQ(bar->GetValue(), 0);
  Frame(1);
  EXPECT_EQ(bar->GetValue(), 1);
  for (int i = 0; i < 20; ++i) Frame(150);
  EXPECT_EQ(bar->GetValue(), 9);
  Mouse('u', 105, 240);  // the release clicks once more
  EXPECT_EQ(bar->GetValue(), 9);
  EXPECT_EQ(owner->scrolls, 22);  // every step reports, also at the end
  EXPECT_EQ(bar->ThumbPos(), 120);
  Click(105, 105);  // "Up"
  EXPECT_EQ(bar->GetValue(), 8);
  bar->SetStep(3);
  Click(105, 105);
  EXPECT_EQ(bar->GetValue(), 5);
  bar->SetStep(0);  // refused
  EXPECT_EQ(bar->GetStep(), 3);
  Click(105, 105);
  Click(105, 105);
  EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(ScrollBars, APressOnTheTrackPagesByWholeStepsTowardsThePress) {
  struct Case {
    const char* name;
    int page, step, start;
    int pressY;  // 0 = before the thumb (at 110 + ...), else after
    int value;
    int trackPress;
  } cases[] = {
      {"page 3 step 2 moves 2", 3, 2, 4, 1, 6, 1},
      {"before the thumb", 3, 2, 4, 0, 2, 2},
      {"page below step stays", 1, 2, 4, 1, 4, 1},
      {"held at max", 5, 1, 8, 1, 9, 1},
      {"held at min", 5, 1, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    ScrollBar* bar = Add();
    bar->SetPage(c.page);
    bar->SetStep(c.step);
    bar->SetValue(c.start);
    const int thumbTop = 100 + bar->ThumbPos();
    const int y = c.pressY ? thumbTop + 15 + 2 : thumbTop - 1;
    owner->scrolls = 0;
    Mouse('m', 105, y, 0);
    Mouse('d', 105, y);
    EXPECT_EQ(bar->GetValue(), c.value) << c.name;
    EXPECT_EQ(bar->GetTrackPress(), c.trackPress) << c.name;
    EXPECT_EQ(owner->scrolls, 1) << c.name;  // also when the value did not move
    Mouse('u', 105, y);
    EXPECT_EQ(bar->GetTrackPress(), 0) << c.name;
    bar->Destroy();
  }
}

TEST_F(ScrollBars, DraggingTheThumbMovesItByPixelsAndTheValueBySteps) {
  ScrollBar* bar = Add();  // T 15, travel 105
  bar->SetMax(8);            // 13.125 pixels a unit
  bar->SetStep(3);
  Frame();
  Mouse('m', 105, 120, 0);  // thumb at 115 .. 130, grabbed 5 below its top
  Mouse('d', 105, 120);
  Mouse('m', 105, 160, 1);  // mouse 45 below the thumb's top: on by 45 - 7
  EXPECT_EQ(bar->ThumbPos(), 15 + 38);
  EXPECT_EQ(bar->GetValue(), 3);  // 38 / (3 x 13.125) = 0.97 -> 1 step
  Mouse('m', 105, 400, 1);  // far down: held at L - 2T
  EXPECT_EQ(bar->ThumbPos(), 120);
  EXPECT_EQ(bar->GetValue(), 8);  // 3 steps would be 9: held at max
  Mouse('m', 100 + 15 + 51, 300, 1);  // more than 50 pixels right of the bar
  EXPECT_EQ(bar->GetValue(), 0);      // back where the drag began
  EXPECT_EQ(bar->ThumbPos(), 15);
  Mouse('m', 100 + 15 + 50, 160, 1);  // at the edge of the band: it follows again
  EXPECT_EQ(bar->GetValue(), 3);
  Mouse('m', 100 - 51, 160, 1);  // more than 50 pixels left of it
  EXPECT_EQ(bar->GetValue(), 0);
  Mouse('m', 105, 160, 1);
  EXPECT_EQ(bar->ThumbPos(), 15 + 38);
  Mouse('u', 105, 160);
  EXPECT_EQ(bar->ThumbPos(), 15 + 39);  // snapped to the value: 3 x 13.125
  EXPECT_EQ(owner->values.back(), bar->GetValue());
}

TEST_F(ScrollBars, ADragOnAnEmptyRangeOrAShortTrackGivesMin) {
  struct Case {
    const char* name;
    int h, min, max;
  } cases[] = {
      {"max equals min", 150, 4, 4},
      {"max below min", 150, 4, 1},
      {"track shorter than thumb", 40, 4, 9},
      {"no travel", 45, 4, 9},
  };
  for (const Case& c : cases) {
    ScrollBar* bar = Add(15, c.h);
    bar->SetMin(c.min);
    bar->SetMax(c.max);
    bar->SetValue(c.max);
    Mouse('m', 105, 120, 0);
    Mouse('d', 105, 120);
    Mouse('m', 105, 135, 1);
    EXPECT_EQ(bar->GetValue(), c.min) << c.name;
    EXPECT_EQ(bar->ThumbPos(), 15) << c.name;
    Mouse('m', 300, 135, 1);  // off the bar
    EXPECT_EQ(bar->GetValue(), c.min) << c.name;
    Mouse('u', 300, 135);
    bar->Destroy();
    Frame();
  }
}

TEST_F(ScrollBars, TheHeldSideOfTheTrackIsLitAndTheArrowsAreDrawn) {
  ScrollBar* bar = Add(15, 150);
  bar->SetValue(4);  // thumb at 161 .. 176 on the screen
  Frame();
  EXPECT_EQ(Rgb(107, 140), 0x4C4C4Cu);  // track: 128 x 0.6
  EXPECT_EQ(Rgb(107, 200), 0x4C4C4Cu);
  Mouse('m', 107, 200, 0);
  Mouse('d', 107, 200);  // pages on: the thumb moves to 196 .. 211
  Frame();
  EXPECT_EQ(Rgb(107, 225), 0x999999u);  // after the thumb, held: 128 x 1.2
  EXPECT_EQ(Rgb(107, 140), 0x4C4C4Cu);
  Mouse('u', 107, 200);
  Frame();
  EXPECT_EQ(Rgb(107, 225), 0x4C4C4Cu);

  // The arrows: H/3 = 5 lines in the line colour, the up arrow's tip at (W/2, H/3).
  EXPECT_EQ(Rgb(100 + 7, 100 + 5), 0u);
  EXPECT_EQ(Rgb(100 + 7 - 4, 100 + 5 + 4), 0u);
  EXPECT_EQ(Rgb(100 + 5, 100 + 5), 0x808080u);  // beside the tip: the face
  EXPECT_EQ(Rgb(100 + 7, 235 + 10), 0u);             // the down arrow's tip at 2H/3
  EXPECT_EQ(Rgb(100 + 7 + 4, 235 + 10 - 4), 0u);

}

TEST_F(ScrollBars, ClassNamesAndDisabling) {
  ScrollBar* bar = Add();
  EXPECT_TRUE(bar->IsA(ScrollBar::ClassName()));
  EXPECT_TRUE(bar->IsA(Gadget::ClassName()));
  const char copy[] = "ScrollBar";
  EXPECT_FALSE(bar->IsA(copy));
  Gadget* up = bar->GetChild("Up");
  EXPECT_TRUE(up->IsA(ScrollBarButton::ClassName()));
  EXPECT_TRUE(up->IsA(ButtonGadget::ClassName()));
  EXPECT_FALSE(bar->GetChild("Thumb")->IsA(ScrollBarButton::ClassName()));
  bar->SetTransparent(true);
  EXPECT_FALSE(bar->IsTransparent());  // always drawn opaque
  bar->Enable(false);
  EXPECT_FALSE(up->IsEnabled());
  EXPECT_FALSE(bar->GetChild("Thumb")->IsEnabled());
  Click(105, 240);
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_EQ(owner->scrolls, 0);
}

}  // namespace
}  // namespace dvtest
