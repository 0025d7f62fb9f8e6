// Buttons through the application's event path: press and release inside and outside, the
// order of the memos, sounds (seen in the sound module's state), repeat clicks, sizes, and the
// help tag with its placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/help_tag.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

// The buttons' parent: notes what they report.
class Panel : public Gadget {
 public:
  Panel() : Gadget("panel") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    std::string line = std::string(memo->GetGadget()->GetName()) + " " + memo->GetClassName();
    if (memo->IsA(ClickMemo::ClassName())) line += " " + std::to_string(static_cast<ClickMemo*>(memo)->GetValue());
    if (memo->IsA(MouseMoveMemo::ClassName()))
      line += " " + std::to_string(static_cast<MouseMoveMemo*>(memo)->GetButtons());
    Log().push_back(line);
    return 1;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : Log()) n += l == line;
    return n;
  }
};

class Buttons : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  void SetUp() override {
    WidgetScreen::SetUp();
    panel = new Panel;
    Root().AddLastChild(panel);
  }
  ButtonGadget* Add(const char* name, int x, int y, const char* caption = "OK") {
    auto* b = new ButtonGadget(name, caption);
    b->SetLocalRect(GadRect(x, y, x + 60, y + 24));
    b->SetSounds("click.wav", "press.wav");
    b->Show(true);
    panel->AddLastChild(b);
    return b;
  }
  Panel* panel = nullptr;
};

TEST_F(Buttons, ReleasedOutsideItPlaysThePressSoundOnlyAndDoesNotClick) {
  ButtonGadget* ok = Add("ok", 100, 100);
  Frame();
  Mouse('m', 110, 110, 0);
  Mouse('d', 110, 110);
  EXPECT_TRUE(SoundCached("press.wav"));
  Gadget::NextFrame();
  Mouse('m', 300, 300, 1);  // the held button keeps the mouse
  EXPECT_TRUE(ok->IsHeld());
  EXPECT_FALSE(ok->IsInside());
  EXPECT_FALSE(ok->IsPressed());
  Frame();
  EXPECT_EQ(Rgb(100, 100), 0xA0A0A0u);  // drawn up: light bevel 128 x 1.25
  Mouse('u', 300, 300);
  EXPECT_EQ(panel->Count("ok ClickMemo 1"), 0);
  EXPECT_FALSE(SoundCached("click.wav"));
  EXPECT_FALSE(ok->IsHeld());
  EXPECT_EQ(Log().back(), "ok MouseLeaveMemo");
}

TEST_F(Buttons, AClickReachesTheParentBeforeTheMouseUpAndPlaysTheClickSound) {
  Add("ok", 100, 100);
  Frame();
  Frame();  // events come after the first frame's tick
  Mouse('m', 110, 110, 0);
  Mouse('d', 110, 110);
  Frame();
  EXPECT_EQ(Rgb(100, 100), 0x606060u);  // drawn down: light bevel 128 x 0.75
  Mouse('u', 111, 111);
  const std::vector<std::string> expected = {"ok MouseEnterMemo", "ok MouseMoveMemo 0", "ok MouseDownMemo",
                                             "ok ClickMemo 1",    "ok MouseUpMemo",     "ok MouseMoveMemo 0"};
  EXPECT_EQ(Log(), expected);
  EXPECT_TRUE(SoundCached("click.wav"));
  EXPECT_GE(SoundsPlaying(), 1u);
  Mouse('d', 111, 111, 4);
  Mouse('u', 111, 111, 4);
  EXPECT_EQ(panel->Count("ok ClickMemo 2"), 1);  // the value is the releasing button (right: 2)
}

// A press and a release on a button click it whatever motion came before: none at all, the
// last one elsewhere (its motion onto the button never came), or one already on the button.
TEST_F(Buttons, APressAndReleaseOnTheButtonClickWithoutAMotionOntoIt) {
  const struct {
    const char* name;
    int moveX, moveY;  // -1: no motion
  } cases[] = {{"no motion", -1, -1}, {"last motion elsewhere", 300, 300}, {"motion on it", 105, 105}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "b" + std::to_string(n++);
    ButtonGadget* b = Add(name.c_str(), 100, 100 + 40 * n);
    Frame();
    if (c.moveX >= 0) Mouse('m', c.moveX, c.moveY + 40 * n, 0);
    Mouse('d', 110, 110 + 40 * n);
    EXPECT_TRUE(b->IsInside());
    Frame();
    EXPECT_EQ(Rgb(100, 100 + 40 * n), 0x606060u);  // drawn down
    Mouse('u', 110, 110 + 40 * n);
    EXPECT_EQ(panel->Count(name + " ClickMemo 1"), 1);
    EXPECT_EQ(panel->Count(name + " MouseEnterMemo"), 1);
    EXPECT_FALSE(b->IsHeld());
    Mouse('m', 600, 10, 0);
  }
}

TEST_F(Buttons, AHeldButtonRepeatsItsClickEveryInterval) {
  ButtonGadget* ok = Add("ok", 100, 100);
  ok->SetRepeatInterval(100);
  Frame();
  Mouse('m', 110, 110, 0);
  Mouse('d', 110, 110);
  Frame(250);
  EXPECT_EQ(panel->Count("ok ClickMemo 1"), 2);
  EXPECT_EQ(ok->GetRepeatTime(), 50);
  Mouse('m', 300, 300, 1);  // held outside: no repeat
  Frame(250);
  EXPECT_EQ(panel->Count("ok ClickMemo 1"), 2);
  ok->Enable(false);
  Mouse('m', 110, 110, 1);
  Frame(250);
  EXPECT_EQ(panel->Count("ok ClickMemo 1"), 2);
}

TEST_F(Buttons, AButtonWithoutPictureOrCaptionDrawsNothingButClicks) {
  ButtonGadget* bare = Add("bare", 100, 100, nullptr);
  Frame();
  EXPECT_EQ(Rgb(100, 100), 0u);
  EXPECT_EQ(Rgb(130, 110), 0u);
  Mouse('m', 110, 110, 0);
  Mouse('d', 110, 110);
  Mouse('u', 110, 110);
  EXPECT_EQ(panel->Count("bare ClickMemo 1"), 1);
  bare->SizeToContent();
  EXPECT_EQ(bare->Width(), 16);
  EXPECT_EQ(bare->Height(), 16);
  bare->SetCaption("Start");
  bare->SizeToContent();
  EXPECT_EQ(bare->Width(), 5 * kGlyphW + 2 * 2 + 1);
  EXPECT_EQ(bare->Height(), kGlyphH + 2 * 2 + 1);
  EXPECT_TRUE(bare->IsA(ButtonGadget::ClassName()));
  const char copy[] = "Button";  // names compare by address: a copy does not match
  EXPECT_FALSE(bare->IsA(copy));
}

TEST_F(Buttons, AMissingPictureStopsTheProgramNamingIt) {
  EXPECT_EXIT(ButtonGadget("pic", nullptr, "nosuch.bmp"), testing::ExitedWithCode(1), "nosuch.bmp");
}

TEST_F(Buttons, TheHelpTagShowsUnderTheButtonAndASecondReplacesTheFirst) {
  ButtonGadget* a = Add("a", 100, 100);
  ButtonGadget* b = Add("b", 200, 100);
  a->SetHelpText("Help A");
  b->SetHelpText(std::string("Help for B"));
  Mouse('m', 110, 110, 0);
  HelpTag* first = ButtonGadget::ShownHelpTag();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Root().FirstChild(), first);
  EXPECT_EQ(first->GetOwner(), a);
  EXPECT_STREQ(first->GetName(), "helptag");
  const int w = 6 * kGlyphW + 6, h = kGlyphH + 6;
  EXPECT_EQ(first->GetRect(), GadRect(100 + (60 - w) / 2, 129, 100 + (60 - w) / 2 + w, 129 + h));

  b->MouseEnter();  // while the first is shown
  HelpTag* second = ButtonGadget::ShownHelpTag();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetOwner(), b);
  EXPECT_TRUE(first->GetFlag(Gadget::F_DESTROYING));
  EXPECT_EQ(Root().FirstChild(), second);
  Frame();  // the replaced tag is reaped
  b->MouseLeave();
  EXPECT_EQ(ButtonGadget::ShownHelpTag(), nullptr);
  Frame();
  a->SetHelpText("");
  Mouse('m', 110, 110, 0);
  EXPECT_EQ(ButtonGadget::ShownHelpTag(), nullptr);  // no text, no tag
}

TEST_F(Buttons, AHelpTagStaysOnTheScreen) {
  struct Case {
    const char* name;
    GadRect button;
    int textLength;
    GadRect tag;
  } cases[] = {
      // at the right edge: moved left by the overflow, ending at the edge
      {"right", GadRect(600, 100, 640, 120), 11, GadRect(640 - 72, 125, 640, 141)},
      // near the bottom: above the button, 5 pixels from its top
      {"bottom", GadRect(300, 450, 340, 470), 1, GadRect(314, 450 - 21, 326, 450 - 5)},
      // wider than the screen: moved left, then to 0
      {"wide", GadRect(10, 10, 50, 30), 120, GadRect(0, 35, 726, 51)},
  };
  for (const Case& c : cases) {
    auto* owner = new Gadget(c.name);
    owner->SetLocalRect(c.button);
    Root().AddLastChild(owner);
    auto* tag = new HelpTag("helptag", std::string(size_t(c.textLength), 'x').c_str(), owner);
    Root().AddFirstChild(tag);
    tag->Layout();
    EXPECT_EQ(tag->GetRect(), c.tag) << c.name;
    tag->Destroy();
    owner->Destroy();
  }
  EXPECT_DEATH(HelpTag("t", "x", nullptr), "gadget");
}

TEST_F(Buttons, DefaultSoundsGoToButtonsMadeLater) {
  ButtonGadget::SetDefaultSounds("click.wav", nullptr);
  auto* later = new ButtonGadget("later", "Go");
  later->SetLocalRect(GadRect(100, 100, 160, 124));
  later->Show(true);
  panel->AddLastChild(later);
  Mouse('m', 110, 110, 0);
  Mouse('d', 110, 110);
  EXPECT_FALSE(SoundCached("press.wav"));
  Mouse('u', 110, 110);
  EXPECT_TRUE(SoundCached("click.wav"));
}

}  // namespace
}  // namespace dvtest
