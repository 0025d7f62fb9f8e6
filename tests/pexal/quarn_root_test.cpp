// The root's screen states: what each state builds and tears down, the redirects, the kept
// city selection and mission list, the intro movies leading to the main screen, and clicks
// redrawing the whole screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pexal/campaign/player.h"
#include "pexal/choose_clan.h"
#include "pexal/screens/inventory_select.h"
#include "pexal/launch_screen.h"
#include "pexal/screens/load_save.h"
#include "pexal/main_screen.h"
#include "pexal/mission_briefing.h"
#include "pexal/screens/mission_control.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/player.h"
#include "pexal/screens/mission_debriefing.h"
#include "pexal/screens/module_shop.h"
#include "pexal/screens/options_screen.h"
#include "pexal/quarn_screen.h"
#include "pexal/select_city.h"
#include "pexal/screens/skirmish.h"
#include "pexal/smacker.h"
#include "tools/moviemake/movie_writer.h"

namespace {

using pexaltest::QuarnScreen;
using Names = std::vector<std::string>;

// The briefing (state 12) and the debriefing (state 19) load the player's events file: one
// event and an empty debriefing, in the current directory.
void GiveThePlayerAnEventsFile() {
  testsupport::WriteFile("events.txt", "EVENT 0:01\nNEXTPAGE\nENDEVENT\nDEBRIEFING\nENDDEBRIEFING\n");
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  ThePlayer().ParsePlayerScript("EVENTSFILE=events.txt", Player::ST_KEYS);
  ASSERT_STREQ(ThePlayer().GetEventsFile(), "events.txt");
}

struct StateCase {
  int state;
  int current;         // the state reached (a redirect goes on)
  int previous;        // of the state reached
  Names children;      // of the root afterwards
  const char* klass;   // of the last child, or null
  bool cursor;         // the software cursor afterwards
};

// Each state entered from the main screen (state 4), whose screen is torn down first.
const StateCase kStates[] = {
    {1, 1, 4, {"smackerplayer"}, "Smacker", false},
    {2, 2, 4, {"smackerplayer"}, "Smacker", true},
    {3, 4, 3, {"mainscreen"}, "MAINSCREEN", true},
    {4, 4, 4, {"mainscreen"}, "MAINSCREEN", true},
    {5, 5, 4, {"MissionControl"}, "MissionControl", true},
    {6, 6, 4, {"chooseclan"}, "CHOOSECLAN", true},
    {7, 7, 4, {"ModuleShop"}, "ModuleShop", true},
    {8, 8, 4, {"inventoryselect"}, "INVENTORYSELECT", true},
    {9, 9, 4, {"LoadSave"}, "LoadSave", true},
    {10, 5, 10, {"MissionControl"}, "MissionControl", true},
    {11, 12, 11, {"missionbriefing"}, "MISSIONBRIEFING", true},
    {12, 12, 4, {"missionbriefing"}, "MISSIONBRIEFING", true},
    {13, 13, 4, {"selectcity"}, "SELECT_CITY", true},
    {14, 14, 4, {}, nullptr, true},
    {15, 15, 4, {}, nullptr, true},
    {16, 16, 4, {"launch"}, "Launch", true},
    {17, 17, 4, {"OptionsScreen"}, "OptionsScreen", true},
    {18, 18, 4, {"skirmish"}, "Skirmish", true},
    {19, 19, 4, {"missiondebriefing"}, "MissionDebriefing", true},
    {0, 0, 4, {}, nullptr, true},
    {20, 20, 4, {}, nullptr, true},
    {-1, -1, 4, {}, nullptr, true},
};

TEST_F(QuarnScreen, EveryStateBuildsItsScreenAfterTearingDownTheMainScreen) {
  GiveThePlayerAnEventsFile();
  for (const StateCase& c : kStates) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    Root().GoToScreen(4);
    Gadget* main = Root().FirstChild();
    ASSERT_NE(main, nullptr);
    Root().GoToScreen(c.state);
    EXPECT_EQ(Root().CurrentState(), c.current);
    EXPECT_EQ(Root().PreviousState(), c.previous);
    EXPECT_EQ(Children(), c.children);
    EXPECT_TRUE(main->GetFlag(Gadget::F_DESTROYING)) << "the main screen is torn down";
    if (c.klass) {
      EXPECT_STREQ(Root().LastChild()->GetClassName(), c.klass);
    }
    EXPECT_EQ(app->GetFlag(GameApp::F_SOFTWARE_CURSOR), c.cursor);
    // What the screens that return somewhere were told.
    Gadget* last = Root().LastChild();
    if (c.state == 9) {
      EXPECT_EQ(static_cast<LoadSave*>(last)->GetPreviousState(), 4);
    }
    if (c.state == 17) {
      EXPECT_EQ(static_cast<OptionsScreen*>(last)->GetReturnState(), 4);
    }
    if (c.state == 12) {
      EXPECT_EQ(static_cast<MissionBriefing*>(last)->StartedFrom(), 4);
    }
    if (c.state == 11) {
      EXPECT_EQ(static_cast<MissionBriefing*>(last)->StartedFrom(), 11);
    }
    if (c.state == 18) {
      // The set-up ran: the story is in place.
      EXPECT_FALSE(static_cast<Skirmish*>(last)->GetTemplate().empty());
    }
    if (c.state == 19) {
      // The results were read once: the performance table holds its header and nine rows.
      EXPECT_EQ(static_cast<ListBox*>(last->FindChild("performance"))->GetCount(), 10);
    }
    if (c.klass && c.state != 13) {
      EXPECT_EQ(last->GetRect(), GadRect(0, 0, 800, 600));
    }
    if (c.state == 13) {
      EXPECT_EQ(last->GetRect(), GadRect(150, 150, 500, 325));
    }
    // Back to a clean root: states 14 and 15 build nothing; the kept screens go by hand.
    Root().GoToScreen(14);
    if (Gadget* kept = Root().FindChild("selectcity")) kept->Destroy();
    if (Gadget* kept = Root().FindChild("launch")) kept->Destroy();
    Frame();  // the application's tick deletes what was destroyed
    EXPECT_EQ(Children(), Names{});
  }
}

// Leaving each state for the empty state 14: every screen goes, but the city selection and
// the mission list stay (the list hidden and still).
TEST_F(QuarnScreen, LeavingAStateTearsDownItsScreenButKeepsTheCityAndMissionList) {
  GiveThePlayerAnEventsFile();
  for (int state = 1; state <= 19; ++state) {
    SCOPED_TRACE("state " + std::to_string(state));
    Root().GoToScreen(state);
    Gadget* built = Root().LastChild();
    Root().GoToScreen(14);
    if (state == 13) {
      EXPECT_EQ(Children(), Names{"selectcity"});
      EXPECT_EQ(Root().LastChild(), built);
      Root().LastChild()->Destroy();
    } else if (state == 16) {
      ASSERT_EQ(Children(), Names{"launch"});
      EXPECT_EQ(Root().LastChild(), built);
      EXPECT_FALSE(built->IsShown());
      EXPECT_FALSE(built->IsTickEnabled());
      built->Destroy();
    } else {
      EXPECT_EQ(Children(), Names{});
    }
    Frame();
  }
}

TEST_F(QuarnScreen, TheMissionListIsKeptAndRefilledAndTheCityPanelIsLinkedOnce) {
  Root().GoToScreen(16);
  auto* list = static_cast<Launch*>(Root().FindChild("launch"));
  ASSERT_NE(list, nullptr);
  Root().GoToScreen(4);
  Root().GoToScreen(16);
  EXPECT_EQ(Root().FindChild("launch"), list);
  EXPECT_TRUE(list->IsShown());
  EXPECT_TRUE(list->IsTickEnabled());
  EXPECT_EQ(Children(), Names{"launch"});

  Root().GoToScreen(13);
  Gadget* city = Root().FindChild("selectcity");
  ASSERT_NE(city, nullptr);
  Root().GoToScreen(13);  // entered again while still a child: not linked twice
  Root().GoToScreen(13);
  EXPECT_EQ(Children(), (Names{"launch", "selectcity"}));
  Root().GoToScreen(4);
  Root().GoToScreen(13);
  EXPECT_EQ(Root().FindChild("selectcity"), city);
  EXPECT_EQ(Children(), (Names{"launch", "selectcity"}));
  Root().CheckTree();
}

TEST_F(QuarnScreen, AClickAnywhereRedrawsTheWholeScreen) {
  Root().GoToScreen(14);
  app->SetCursorVisible(false);
  Frame();
  EXPECT_EQ(app->DirtyArea() ? app->DirtyArea()->right - app->DirtyArea()->left : 0, 0);
  GFX_event e{};
  e.x = 400;
  e.y = 300;
  e.message = 1;
  GameApp::OnMouseDown(&e);
  const GFX_region* dirty = app->DirtyArea();
  ASSERT_NE(dirty, nullptr);
  EXPECT_EQ(GadRect(dirty->left, dirty->top, dirty->right, dirty->bottom), GadRect(0, 0, 800, 600));
}

void WriteMovie(const char* name, int frames) {
  std::vector<moviemake::Image> images(static_cast<size_t>(frames));
  for (moviemake::Image& image : images) {
    image.width = 64;
    image.height = 48;
    image.pixels.assign(64 * 48, 0x336699);
  }
  moviemake::MovieOptions options;
  options.frameMicros = 50000;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(moviemake::EncodeMovie(images, options, bytes, error)) << error;
  ASSERT_TRUE(moviemake::WriteFileAtomic(name, bytes, error)) << error;
}

TEST_F(QuarnScreen, TheFirstMovieLeadsToTheSecondAndTheSecondToTheMainScreen) {
  WriteMovie("tolvenco.smk", 3);
  WriteMovie("quorlogo.smk", 2);
  Root().GoToScreen(1);
  EXPECT_EQ(Root().StateAfterMovie(), 2);
  EXPECT_FALSE(app->GetFlag(GameApp::F_SOFTWARE_CURSOR));
  auto* first = static_cast<Smacker*>(Root().FindChild("smackerplayer"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetRect(), GadRect(0, 0, 800, 600));
  int frames = 0;
  while (Root().CurrentState() == 1 && frames < 100) {
    Frame(50);
    ++frames;
  }
  EXPECT_GE(frames, 3) << "the whole first movie plays";
  EXPECT_EQ(Root().CurrentState(), 2);
  EXPECT_EQ(Root().StateAfterMovie(), 3);
  EXPECT_EQ(Children(), Names{"smackerplayer"});
  EXPECT_NE(Root().FindChild("smackerplayer"), first);
  while (Root().CurrentState() == 2 && frames < 200) {
    Frame(50);
    ++frames;
  }
  EXPECT_EQ(Root().CurrentState(), 4);
  EXPECT_EQ(Root().PreviousState(), 3);
  EXPECT_EQ(Children(), Names{"mainscreen"});
  EXPECT_TRUE(app->GetFlag(GameApp::F_SOFTWARE_CURSOR));
}

TEST_F(QuarnScreen, MissingMoviesAreDoneAtOnceAndStartUpGoesOn) {
  Root().GoToScreen(1);
  Frame();
  EXPECT_EQ(Root().CurrentState(), 2);
  Frame();
  EXPECT_EQ(Root().CurrentState(), 4);
}

TEST_F(QuarnScreen, ScreensAnswerTheirOwnClassAndTheirBase) {
  Root().GoToScreen(4);
  Gadget* main = Root().LastChild();
  EXPECT_TRUE(main->IsA(MainScreen::ClassName()));
  EXPECT_TRUE(main->IsA(StaticBitmap::ClassName()));
  EXPECT_FALSE(main->IsA(Launch::ClassName()));
  Root().GoToScreen(16);
  Gadget* list = Root().LastChild();
  EXPECT_TRUE(list->IsA(Launch::ClassName()));
  EXPECT_FALSE(list->IsA(StaticBitmap::ClassName()));
  EXPECT_TRUE(list->IsA("Gadget"));
}

TEST_F(QuarnScreen, TheRootKeepsItsNamesAndGreysItsBackground) {
  EXPECT_STREQ(Root().GetName(), "root");
  EXPECT_STREQ(Root().GetClassName(), "RootGadget");
  EXPECT_TRUE(Root().IsA(RootGadget::ClassName()));
  GFX_makeCurrentDC(screen);
  GFX_setViewport(0, 0, 800, 600);
  GFX_setClipRect(0, 0, 800, 600);
  Root().DrawBackground(GadRect(10, 20, 30, 40));
  const GFX_DC* rec = GFX_recordOf(screen);
  auto pixel = [rec](int x, int y) {
    uint16_t v = 0;
    std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 2, 2);
    return v;
  };
  // Grey: each 5:6:5 channel within one step of 153.
  auto grey = [](uint16_t v) {
    const int r = (v >> 11) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63, b = (v & 31) * 255 / 31;
    return std::abs(r - 153) <= 8 && std::abs(g - 153) <= 4 && std::abs(b - 153) <= 8;
  };
  EXPECT_TRUE(grey(pixel(10, 20)));
  EXPECT_TRUE(grey(pixel(29, 39)));
  EXPECT_EQ(pixel(30, 40), 0);
  EXPECT_EQ(pixel(9, 20), 0);
}

}  // namespace
