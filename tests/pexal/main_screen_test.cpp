// The main screen and the message box, driven through the framework's mouse callbacks: every
// menu button (place, help tag, action), the first-run box without game.cfg, and the modal
// rules of stacked boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/help_tag.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/player.h"
#include "pexal/gadget_message_box.h"
#include "pexal/main_screen.h"
#include "pexal/quarn_screen.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/load_save.h"

namespace {

class MainScreenTest : public pexaltest::QuarnScreen {
 protected:
  static void Mouse(char kind, int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    if (kind == 'd') GameApp::OnMouseDown(&e);
    if (kind == 'u') GameApp::OnMouseUp(&e);
    if (kind == 'm') GameApp::OnMouseMove(&e);
  }
  // A left click as the user makes it: the mouse comes, presses and lets go.
  static void Click(int x, int y) {
    Mouse('m', x, y);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  // The main screen as the state machine makes it, its first tick run.
  Gadget* EnterMainScreen() {
    Root().GoToScreen(QuarnRoot::kMainScreen);
    Frame();
    return Root().FindChild("mainscreen");
  }
  GadgetMessageBox* Box() {
    Gadget* first = Root().FirstChild();
    return first && first->IsA(GadgetMessageBox::ClassName()) ? static_cast<GadgetMessageBox*>(first) : nullptr;
  }
  int Boxes() {
    int n = 0;
    for (Gadget* g = Root().FirstChild(); g; g = g->NextSibling()) n += StrICmp(g->GetName(), "msgbox") == 0;
    return n;
  }
  // The middle of the box's "ok" button on the screen.
  static constexpr int kOkX = 35 + 288 + 20, kOkY = 140 + 203 + 10;
};

struct MenuCase {
  const char* name;
  GadRect rect;
  const char* help;
  int state;  // reached by a click; 0: the front end quits instead
};
const MenuCase kMenu[] = {
    {"singleplay", {256, 172, 578, 585}, "Campaign", QuarnRoot::kMissionControl},
    {"multiplay", {0, 64, 186, 303}, "Online", 0},
    {"skirmish", {627, 218, 739, 335}, "Skirmish", QuarnRoot::kSkirmish},
    {"load", {617, 0, 799, 159}, "Load Game", QuarnRoot::kLoadSave},
    {"options", {579, 451, 679, 548}, "Options", QuarnRoot::kOptions},
    {"quit", {30, 421, 215, 522}, "Exit", 0},
};

TEST_F(MainScreenTest, EveryButtonHasItsPlaceHelpTagAndAction) {
  testsupport::WriteFile("game.cfg", "RESOLUTION=800x600\r\n");
  for (const MenuCase& c : kMenu) {
    SCOPED_TRACE(c.name);
    Gadget* screen = EnterMainScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsA(MainScreen::ClassName()));
    EXPECT_TRUE(screen->IsA(StaticBitmap::ClassName()));
    EXPECT_STREQ(screen->GetClassName(), "MAINSCREEN");
    EXPECT_EQ(screen->GetRect(), GadRect(0, 0, 800, 600));
    auto* button = static_cast<ButtonGadget*>(screen->FindChild(c.name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetRect(), c.rect);
    EXPECT_EQ(button->GetCaption(), nullptr);
    EXPECT_EQ(button->GetUpBitmapName(), nullptr);
    // The help tag shows while the mouse rests on the button.
    const int x = (c.rect.left + c.rect.right) / 2, y = (c.rect.top + c.rect.bottom) / 2;
    Mouse('m', x, y);
    ASSERT_NE(ButtonGadget::ShownHelpTag(), nullptr);
    EXPECT_STREQ(ButtonGadget::ShownHelpTag()->GetText(), c.help);
    EXPECT_EQ(ButtonGadget::ShownHelpTag()->GetOwner(), button);
    Frame();

    // The campaign starts afresh whatever the player held.
    ThePlayer().SetClan(Player::CLAN_DISC);
    ThePlayer().SetMission(7);
    ThePlayer().SetRank(5);
    Click(x, y);
    if (c.state) {
      EXPECT_EQ(Root().CurrentState(), c.state);
      EXPECT_EQ(Root().PreviousState(), QuarnRoot::kMainScreen);
      EXPECT_TRUE(screen->GetFlag(Gadget::F_DESTROYING));
      EXPECT_FALSE(app->GetFlag(GameApp::F_QUIT));
    } else {
      EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
      EXPECT_TRUE(app->GetFlag(GameApp::F_QUIT));
    }
    if (c.state == QuarnRoot::kMissionControl) {
      EXPECT_EQ(ThePlayer().GetClan(), Player::CLAN_TERALL);
      EXPECT_EQ(ThePlayer().GetMission(), 1);
      EXPECT_EQ(ThePlayer().GetRank(), 1) << "the player was reset";
    } else {
      EXPECT_EQ(ThePlayer().GetClan(), Player::CLAN_DISC) << "only the campaign touches the player";
    }
    if (c.state == QuarnRoot::kLoadSave) {
      Gadget* save = Root().FindChild("LoadSave")->FindChild("save");
      EXPECT_FALSE(save->IsShown()) << "nothing to save from the main screen";
    }
    const bool online = std::string(c.name) == "multiplay";
    EXPECT_EQ(std::filesystem::exists("mp.go"), online);
    if (online) {
      EXPECT_EQ(testsupport::ReadFile("mp.go"), "yes\r\n");
    }
    std::filesystem::remove("mp.go");
    app->SetFlag(GameApp::F_QUIT, false);
    Frame();
  }
}

TEST_F(MainScreenTest, WithoutGameCfgTheFirstTickSendsThePlayerToTheOptions) {
  Gadget* screen = EnterMainScreen();
  GadgetMessageBox* box = Box();
  ASSERT_NE(box, nullptr) << "the box is the front-most child of the root";
  EXPECT_STREQ(box->GetName(), "msgbox");
  EXPECT_STREQ(box->GetClassName(), "GadgetMessageBox");
  EXPECT_TRUE(box->IsA(StaticBitmap::ClassName()));
  EXPECT_STREQ(box->GetText(), MainScreen::FirstRunText());
  EXPECT_TRUE(box->GoesOn());
  EXPECT_EQ(box->GetReturnScreen(), QuarnRoot::kOptions);
  EXPECT_EQ(box->GetRect().left, 35);
  EXPECT_EQ(box->GetRect().top, 140);
  auto* message = static_cast<StaticTextGadget*>(box->FindChild("message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetRect(), GadRect(54, 159, 377, 327));
  EXPECT_LE(message->TextHeight(), message->Height()) << "the whole text shows";
  EXPECT_EQ(box->FindChild("ok")->GetX(), 288);
  EXPECT_EQ(box->FindChild("ok")->GetY(), 203);
  Frame();
  Frame();
  EXPECT_EQ(Boxes(), 1) << "one check per screen object";
  // The box is dismissed by its button: the options follow, the main screen goes.
  Click(kOkX, kOkY);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kOptions);
  EXPECT_TRUE(screen->GetFlag(Gadget::F_DESTROYING));
  Frame();
  // The options screen is drawn where the box and the main screen were.
  Gadget* options = Root().FindChild("OptionsScreen");
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->GetFlag(Gadget::F_DRAWN));
  EXPECT_EQ(options->GetRect(), GadRect(0, 0, 800, 600));

  // The options were saved: a new main screen shows no box, now or later.
  testsupport::WriteFile("GAME.CFG", "RESOLUTION=800x600\r\n");
  EnterMainScreen();
  Frame();
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
}

TEST_F(MainScreenTest, StackedBoxesGoFrontFirstAndReturnStateZeroOnlyCloses) {
  testsupport::WriteFile("game.cfg", "x\r\n");
  EnterMainScreen();
  ShowMessageBox("first", 0);
  ShowMessageBox("second", 0);
  EXPECT_EQ(Children(), (std::vector<std::string>{"msgbox", "msgbox", "mainscreen"}));
  EXPECT_STREQ(Box()->GetText(), "second");
  EXPECT_FALSE(Box()->GoesOn());
  Frame();
  Click(kOkX, kOkY);
  ASSERT_EQ(Boxes(), 1);
  EXPECT_STREQ(Box()->GetText(), "first");
  Frame();
  Click(kOkX, kOkY);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen) << "return state 0 only closes";
  EXPECT_EQ(Root().LastChild(), Root().FindChild("mainscreen"));
  // With the boxes gone the screen takes clicks again.
  Frame();
  Click(700, 50);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kLoadSave);
}

// Escape over a box closes it, the player staying on the screen under it (also under the
// first-run box, whose button leads on); it never ends the program from under a box.
TEST_F(MainScreenTest, EscapeClosesTheBoxWhereItStands) {
  auto escape = [] {
    GFX_event e{};
    e.what = GFX_keyDownEvent;
    e.message = 27 | 0x01 << 8;
    GameApp::OnKeyDown(&e);
  };
  EnterMainScreen();
  ASSERT_EQ(Boxes(), 1);
  ShowMessageBox("a note", 0);
  Frame();
  escape();
  EXPECT_FALSE(app->GetFlag(GameApp::F_QUIT));
  ASSERT_EQ(Boxes(), 1);
  EXPECT_STREQ(Box()->GetText(), MainScreen::FirstRunText());
  escape();
  EXPECT_FALSE(app->GetFlag(GameApp::F_QUIT));
  EXPECT_EQ(Boxes(), 0);
  Frame();
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  // The main screen takes clicks again.
  Click(700, 50);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kLoadSave);
}

// The pointer rests over Campaign while Escape closes the first-run box: the help tag that then
// comes is drawn whole, also where it reaches past the box (it read "Camp" until the pointer
// moved).
TEST_F(MainScreenTest, AHelpTagThatComesAsTheBoxClosesIsDrawnWhole) {
  EnterMainScreen();
  ASSERT_EQ(Boxes(), 1);
  Mouse('m', 400, 300);
  Frame();
  GFX_event e{};
  e.what = GFX_keyDownEvent;
  e.message = 27 | 0x01 << 8;
  GameApp::OnKeyDown(&e);
  ASSERT_EQ(Boxes(), 0);
  Frame();
  Frame();
  HelpTag* tag = ButtonGadget::ShownHelpTag();
  ASSERT_NE(tag, nullptr);
  const GadRect r = tag->GetRect();
  ASSERT_GT(r.right, 35 + 380) << "the tag reaches past the box";
  // Its border runs along the top from end to end.
  const uint32_t border = pexaltest::ScreenRgb(screen, r.left, r.top);
  for (int x = r.left; x < r.right; ++x) EXPECT_EQ(pexaltest::ScreenRgb(screen, x, r.top), border) << x;
}

TEST_F(MainScreenTest, AClickOutsideTheBoxReachesNothing) {
  testsupport::WriteFile("game.cfg", "x\r\n");
  EnterMainScreen();
  ShowMessageBox("a note", QuarnRoot::kOptions);
  GadgetMessageBox* box = Box();
  Frame();
  // Over the quit, load, skirmish and options buttons: only the box itself is hit.
  for (const GadPoint p : {GadPoint{100, 500}, GadPoint{700, 50}, GadPoint{650, 250}, GadPoint{600, 500}}) {
    Click(p.x, p.y);
    EXPECT_EQ(app->GetHoverGadget(), box) << p.x << "," << p.y;
  }
  EXPECT_EQ(ButtonGadget::ShownHelpTag(), nullptr);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  EXPECT_FALSE(app->GetFlag(GameApp::F_QUIT));
  EXPECT_EQ(Boxes(), 1);
  // A click inside the box but off its button does nothing either.
  Click(100, 200);
  EXPECT_EQ(Boxes(), 1);
  Click(kOkX, kOkY);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kOptions);
}

// A launch destroys the whole tree with a box still shown: the box leaves the modal stack, so
// later mouse events find no freed box.
TEST_F(MainScreenTest, ABoxDestroyedWithTheRootLeavesTheModalStack) {
  testsupport::WriteFile("game.cfg", "x\r\n");
  EnterMainScreen();
  ShowMessageBox("going", 0);
  ShowMessageBox("gone", 0);
  Frame();
  ASSERT_NE(app->GadgetAt(kOkX, kOkY), nullptr);
  app->DestroyRoot();
  Gadget::ReapDestroyed();
  EXPECT_EQ(app->GadgetAt(kOkX, kOkY), nullptr);
  Click(kOkX, kOkY);
  EXPECT_EQ(app->GetHoverGadget(), nullptr);
}

}  // namespace
