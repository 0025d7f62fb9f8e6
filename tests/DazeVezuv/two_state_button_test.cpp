// Two-state buttons, check boxes and radio boxes through the application's event path: the
// picture by state, the toggle on a click, the drawn box, cross, circle and dot, the caption's
// place, the preferred size, and the radio groups of the registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/radio_group_map.h"
#include "DazeVezuv/two_state_button.h"
#include "GFX/dc.h"
#include "GFX/render_vector.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr uint32_t kFace = 0x9C9A9C;   // 156, 154, 156
constexpr uint32_t kMixed = 0x4E4D4E;  // face and black averaged

// The boxes' parent: counts clicks by sender.
class Panel : public Gadget {
 public:
  Panel() : Gadget("panel") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    if (memo->IsA(ClickMemo::ClassName())) Log().push_back(std::string("click ") + memo->GetGadget()->GetName());
    return 1;
  }
};

class StateButtons : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  void MakeFiles() override {
    WritePicture(dir.file("up.bmp"), 20, 20, [](int, int) { return kRed; }, false);
    WritePicture(dir.file("down.bmp"), 20, 20, [](int, int) { return kGreen; }, false);
  }
  void SetUp() override {
    WidgetScreen::SetUp();
    panel = new Panel;
    Root().AddLastChild(panel);
  }
  template <class B>
  B* Place(B* b, int x, int y, int w, int h) {
    b->SetLocalRect(GadRect(x, y, x + w, y + h));
    b->Show(true);
    panel->AddLastChild(b);
    return b;
  }
  static void Click(int x, int y) {
    Mouse('m', x, y, 0);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  // Moves the mouse away and draws.
  void Settle() {
    Mouse('m', 600, 400, 0);
    Frame();
  }
  Panel* panel = nullptr;
};

TEST_F(StateButtons, ATwoStateButtonShowsItsDownPictureWhileOnAndFlipsWhileHeld) {
  auto* b = Place(new TwoStateButton("tsb", nullptr, "up.bmp", "down.bmp"), 100, 100, 20, 20);
  EXPECT_FALSE(b->GetState());
  struct Step {
    const char* name;
    char mouse;  // 'd' press on it, 'u' release on it, 'o' release outside, 's' settle, 'x' disable
    bool state;
    uint32_t colour;
  } steps[] = {
      {"off", 's', false, kRed},
      {"held while off", 'd', false, kGreen},
      {"released: on", 'u', true, kGreen},
      {"held while on", 'd', true, kRed},
      {"released outside: still on", 'o', true, kGreen},
      {"released: off", 'D', false, kRed},
      {"disabled: the up picture stands in", 'x', false, kRed},
  };
  for (const Step& s : steps) {
    switch (s.mouse) {
      case 'd':
        Mouse('m', 110, 110, 0);
        Mouse('d', 110, 110);
        break;
      case 'u':
        Mouse('u', 110, 110);
        break;
      case 'o':
        Mouse('m', 300, 300, 1);
        Mouse('u', 300, 300);
        break;
      case 'D':
        Click(110, 110);
        Mouse('m', 300, 300, 0);
        break;
      case 'x':
        b->Enable(false);
        break;
      default:
        Settle();
    }
    Frame();
    EXPECT_EQ(b->GetState(), s.state) << s.name;
    EXPECT_EQ(Rgb(110, 110), s.colour) << s.name;
  }
  b->SetState(true);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(Log(), (std::vector<std::string>{"click tsb", "click tsb"}));
}

TEST_F(StateButtons, ACheckBoxDrawsItsBoxCrossAndCaption) {
  auto* box = Place(new CheckBox("check", "Ab"), 100, 100, 100, 12);
  Settle();
  // Off: the outline in the text colour, the face inside, the caption centred (at least h + 5).
  EXPECT_EQ(Rgb(100, 100), 0u);
  EXPECT_EQ(Rgb(110, 110), 0u);
  EXPECT_EQ(Rgb(105, 105), kFace);
  EXPECT_EQ(Rgb(170, 108), kFace);       // right of the box and the caption: the face
  EXPECT_EQ(Rgb(100 + 44, 100 + 6), 0u);  // the caption's first block: x = 50 - 12 / 2, y = 3
  EXPECT_EQ(Rgb(100 + 43, 100 + 6), kFace);

  Click(105, 105);
  EXPECT_TRUE(box->GetState());
  Settle();
  EXPECT_EQ(Rgb(105, 105), 0u);  // the cross
  EXPECT_EQ(Rgb(104, 105), 0u);  // three pixels thick
  EXPECT_EQ(Rgb(107, 103), 0u);  // the other diagonal
  EXPECT_EQ(Rgb(102, 105), kFace);

  Mouse('m', 105, 105, 0);
  Mouse('d', 105, 105);
  Frame();
  EXPECT_EQ(Rgb(102, 105), kMixed);  // pressed: the mixed fill, the cross still shown
  EXPECT_EQ(Rgb(105, 105), 0u);
  Mouse('u', 105, 105);
  EXPECT_FALSE(box->GetState());

  box->SetState(true);
  box->Enable(false);
  Settle();
  EXPECT_EQ(Rgb(105, 105), kMixed);  // disabled and on: no cross
  EXPECT_EQ(Rgb(100 + 44, 100 + 6), kMixed);  // the caption in the mixed colour
  EXPECT_EQ(Rgb(100, 100), 0u);
}

TEST_F(StateButtons, TheCaptionIsPlacedByTheAlignmentCodeModuloThree) {
  struct Case {
    int code;
    const char* caption;
    int x;
  } cases[] = {
      {0, "Ab", 5},            // over the box
      {3, "Ab", 5},            // only the column counts
      {1, "Ab", 44},           // 50 - 6
      {4, "Abcdefghijklmn", 15},  // centred would be 8: kept right of the box
      {2, "Ab", 88},           // 100 - 12
      {8, "Ab", 88},
  };
  for (const Case& c : cases) {
    auto* box = Place(new CheckBox("check", c.caption), 100, 100, 100, 12);
    box->SetTextAlignment(c.code);
    Settle();
    EXPECT_EQ(Rgb(100 + c.x, 106), 0u) << c.code;
    EXPECT_EQ(Rgb(100 + c.x - 1, 106), kFace) << c.code;
    box->Destroy();
    Frame();
  }
  auto* sized = Place(new CheckBox("sized", "Abc"), 0, 0, 1, 1);
  sized->SizeToContent();
  EXPECT_EQ(sized->Width(), 3 * kGlyphW + kGlyphH + 10);
  EXPECT_EQ(sized->Height(), kGlyphH + 1);
  sized->SetCaption(nullptr);
  sized->SizeToContent();
  EXPECT_EQ(sized->Width(), kGlyphH + 10);
  auto* radio = Place(new RadioBox("radio", "sizes", "Abc"), 0, 40, 1, 1);
  radio->SizeToContent();
  EXPECT_EQ(radio->Width(), 3 * kGlyphW + kGlyphH + 10);
}

TEST_F(StateButtons, ClickingARadioBoxTurnsTheOtherOfItsGroupOff) {
  auto* a = Place(new RadioBox("a", "style", "A"), 100, 100, 80, 12);
  auto* b = Place(new RadioBox("b", "style", "B"), 100, 120, 80, 12);
  auto* other = Place(new RadioBox("other", "twist", "O"), 100, 140, 80, 12);
  EXPECT_FALSE(a->GetState());
  EXPECT_EQ(RadioGroupMap::GetSelected("style"), nullptr);
  other->Select();
  Click(105, 105);
  EXPECT_TRUE(a->GetState());
  EXPECT_EQ(RadioGroupMap::GetSelected("style"), a);
  Click(105, 125);
  EXPECT_FALSE(a->GetState());
  EXPECT_TRUE(b->GetState());
  EXPECT_TRUE(other->GetState());  // another group is untouched
  EXPECT_EQ(RadioGroupMap::GetSelected("twist"), other);
  Click(105, 125);  // the selected box stays on and still reports
  EXPECT_TRUE(b->GetState());
  EXPECT_EQ(Log(), (std::vector<std::string>{"click a", "click b", "click b"}));
  EXPECT_FALSE(RadioGroupMap::HasGroup("Style"));  // group names are case-sensitive
}

// The screen's ellipse routines are replaced by recorders that note the box (screen left, top,
// width - 1, height - 1) and the colour, so the test sees the shapes the box asks for rather
// than pixels.
std::vector<std::string>& Shapes() {
  static std::vector<std::string> shapes;
  return shapes;
}
void NoteShape(const char* kind, int l, int t, int w, int h) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "%06X", GFX_currentDC.color & 0xFFFFFFu);
  Shapes().push_back(std::string(kind) + " " + std::to_string(l) + "," + std::to_string(t) + " " +
                     std::to_string(w) + "x" + std::to_string(h) + " " + colour);
}
void RecordOutline(int l, int t, int w, int h, int) { NoteShape("outline", l, t, w, h); }
void RecordFill(int l, int t, int w, int h, int) { NoteShape("fill", l, t, w, h); }

TEST_F(StateButtons, ARadioBoxShowsItsDotAlsoWhenDisabled) {
  for (GFX_DC* dc : {&GFX_currentDC, GFX_recordOf(screen)}) {
    for (GFX_styleVecs* row : {&dc->r.style[GFX_rowSolid], &dc->r.active}) {
      row->ellipse = RecordOutline;
      row->fillEllipse = RecordFill;
    }
  }
  auto* a = Place(new RadioBox("a", "dots", "A"), 100, 100, 80, 12);
  auto drawn = [this]() {
    Shapes().clear();
    Settle();
    return Shapes();
  };
  // Off: the face inside (1,1)-(h,h), the outline around (0,0)-(h,h) in the text colour.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fill 101,101 8x8 9C9A9C", "outline 100,100 9x9 000000"}));
  a->Select();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fill 101,101 8x8 9C9A9C", "outline 100,100 9x9 000000",
                                               "fill 103,103 3x3 000000"}));
  a->Enable(false);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fill 101,101 8x8 4E4D4E", "outline 100,100 9x9 000000",
                                               "fill 103,103 3x3 000000"}));
  EXPECT_EQ(Rgb(100 + 37, 106), kMixed);  // the caption at 40 - 3, in the mixed colour
}

TEST_F(StateButtons, GroupsLiveUntilTheRemovalOfTheirSelectedBoxEmptiesThem) {
  auto make = [this](const char* name, const char* group) { return Place(new RadioBox(name, group, nullptr), 0, 0, 5, 5); };
  auto gone = [](Gadget* g) {
    g->Destroy();
    Gadget::ReapDestroyed();
  };
  // Unselected boxes leave: the group stays, empty, and takes the next box.
  RadioBox* a = make("a", "g1");
  gone(a);
  EXPECT_TRUE(RadioGroupMap::HasGroup("g1"));
  EXPECT_EQ(RadioGroupMap::MemberCount("g1"), 0u);
  RadioBox* b = make("b", "g1");
  EXPECT_TRUE(RadioGroupMap::IsMember("g1", b));
  // The selected box leaves while another stays: no selection, the group stays.
  RadioBox* c = make("c", "g1");
  c->Select();
  gone(c);
  EXPECT_TRUE(RadioGroupMap::HasGroup("g1"));
  EXPECT_EQ(RadioGroupMap::GetSelected("g1"), nullptr);
  // The selected box leaves last: the group goes.
  b->Select();
  gone(b);
  EXPECT_FALSE(RadioGroupMap::HasGroup("g1"));

  // A copy is not a member; destroying it leaves the group and its selection alone.
  RadioBox* d = make("d", "g2");
  d->Select();
  auto* copy = new RadioBox(*d);
  EXPECT_STREQ(copy->GetName(), "d");
  EXPECT_EQ(copy->GetGroupName(), "g2");
  EXPECT_FALSE(copy->GetState());
  EXPECT_FALSE(RadioGroupMap::IsMember("g2", copy));
  gone(copy);
  EXPECT_EQ(RadioGroupMap::GetSelected("g2"), d);
  EXPECT_EQ(RadioGroupMap::MemberCount("g2"), 1u);
  gone(d);
  EXPECT_FALSE(RadioGroupMap::HasGroup("g2"));
  // A copy outliving its group leaves without touching the registry.
  RadioBox* e = make("e", "g3");
  auto* late = new RadioBox(*e);
  e->Select();
  gone(e);
  EXPECT_FALSE(RadioGroupMap::HasGroup("g3"));
  gone(late);
  EXPECT_FALSE(RadioGroupMap::HasGroup("g3"));
}

TEST_F(StateButtons, TheRegistryStopsOnAGroupThatIsNotThere) {
  EXPECT_DEATH(RadioGroupMap::GetSelected("nowhere"), "Assertion failed");
  EXPECT_DEATH(RadioGroupMap::Remove("nowhere", nullptr), "Assertion failed");
  auto* a = Place(new RadioBox("a", "g", nullptr), 0, 0, 5, 5);
  auto* copy = new RadioBox(*a);
  EXPECT_DEATH(RadioGroupMap::SetSelected("g", copy), "Assertion failed");
  copy->Destroy();
}

TEST_F(StateButtons, ClassNamesFollowTheChain) {
  auto* r = Place(new RadioBox("r", "names", "R"), 0, 0, 5, 5);
  auto* c = Place(new CheckBox("c", "C"), 0, 10, 5, 5);
  EXPECT_TRUE(r->IsA(RadioBox::ClassName()));
  EXPECT_TRUE(r->IsA(CheckBox::ClassName()));
  EXPECT_TRUE(r->IsA(TwoStateButton::ClassName()));
  EXPECT_TRUE(r->IsA(ButtonGadget::ClassName()));
  EXPECT_TRUE(r->IsA(Gadget::ClassName()));
  EXPECT_FALSE(c->IsA(RadioBox::ClassName()));
  EXPECT_TRUE(c->IsA(TwoStateButton::ClassName()));
  const char radioCopy[] = "RadioBox";  // names compare by address: a copy does not match
  const char gadgetCopy[] = "Gadget";   // the Gadget level also accepts equal text
  EXPECT_FALSE(r->IsA(radioCopy));
  EXPECT_TRUE(r->IsA(gadgetCopy));
  EXPECT_STREQ(r->GetClassName(), "RadioBox");
  EXPECT_STREQ(c->GetClassName(), "CheckBox");
}

}  // namespace
}  // namespace dvtest
