/*
 * Works as a state machine in which each state stands for a screen, a movie or a mere passage to
 * another state. GoToScreen shifts the current state to the previous one, tears that one down and
 * builds the new one as a child of the root. Tick moves on when a movie is done, so the start runs
 * from the first movie through the second to the main screen. Most screens are made anew on entry
 * and destroyed on leaving, while the mission list and the city selection are kept.
 */
#include "pexal/quarn_root.h"

#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/game_app.h"
#include "pexal/choose_clan.h"
#include "pexal/screens/inventory_select.h"
#include "pexal/launch_screen.h"
#include "pexal/screens/load_save.h"
#include "pexal/main_screen.h"
#include "pexal/mission_briefing.h"
#include "pexal/screens/mission_control.h"
#include "pexal/screens/mission_debriefing.h"
#include "pexal/screens/module_shop.h"
#include "pexal/screens/options_screen.h"
#include "pexal/select_city.h"
#include "pexal/screens/skirmish.h"
#include "pexal/smacker.h"

namespace {
// TearDown and Build find the mission list by this name and not through a field, and Build casts
// the result to Launch, so no other child of the root may bear it, whatever its case.
const char kLaunchName[] = "launch";

// The root's child of that name, or null.
Gadget* ChildNamed(Gadget* root, const char* name) {
  // The first match in child order wins.
  for (Gadget* g = root->FirstChild(); g; g = g->NextSibling())
    if (StrICmp(g->GetName(), name) == 0) return g;
  return nullptr;
}
}  // namespace

QuarnRoot::QuarnRoot() { ButtonGadget::SetDefaultSounds("click.wav", nullptr); }

void QuarnRoot::Tick(uint32_t) {
  // GoToScreen tears the finished movie down and clears or replaces m_movie, so one ending
  // triggers one change of state.
  if (m_movie && m_movie->IsDone()) GoToScreen(m_stateAfterMovie);
}

void QuarnRoot::MouseDown(int x, int y, int button) {
  RootGadget::MouseDown(x, y, button);
  // Any click marks the whole root for redrawing, after the gadgets have handled it.
  GameApp::AppChecked()->AddDirtyRect(GetRect());
}

void QuarnRoot::DrawBackground(const GadRect& rect) {
  Draw(rect);
  SetColorRGB(153, 153, 153);
  FillRect(rect.left, rect.top, rect.right, rect.bottom);
}

void QuarnRoot::GoToScreen(int state) {
  DebugPrintf("GoToScreen %d\n", state);
  m_previousState = m_currentState;
  m_currentState = state;
  // Tearing down first empties the field, so going to the state already shown gives a fresh screen
  // instead of the old one. Both states are set before this because Build may call GoToScreen
  // again.
  TearDown(m_previousState);
  Build(state);
}

void QuarnRoot::TearDown(int state) {
  Gadget** field = nullptr;
  switch (state) {
    case kFirstMovie:
    case kSecondMovie:
      if (m_movie) m_movie->Destroy();
      m_movie = nullptr;
      return;
    case kMainScreen: field = &m_mainScreen; break;
    case kMissionControl: field = &m_missionControl; break;
    case kChooseClan: field = &m_chooseClan; break;
    case kModuleShop: field = &m_moduleShop; break;
    case kArming: field = &m_arming; break;
    case kLoadSave: field = &m_loadSave; break;
    case kBriefing: field = &m_briefing; break;
    case kOptions: field = &m_options; break;
    case kSkirmish: field = &m_skirmish; break;
    case kDebriefing: field = &m_debriefing; break;
    case kMissionList: {
      // The mission list stays in the tree, hidden and still, until it is wanted again.
      Gadget* list = ChildNamed(this, kLaunchName);
      DV_ASSERT(list != NULL);
      list->Show(false);
      list->SetTicking(false);
      return;
    }
    default: return;  // 3, 10, 11, 13, 14, 15 and unknown states leave nothing to tear down
  }
  // The field is cleared along with the destruction; otherwise Make would take the dead screen for
  // a usable one.
  if (*field) (*field)->Destroy();
  *field = nullptr;
}

bool QuarnRoot::Present(Gadget* screen) {
  // A screen that could not be allocated arrives here as null and is left out.
  if (!screen) return false;
  AddLastChild(screen);
  GameApp::AppChecked()->AddDirtyRect(screen->GetRect());
  return true;
}

void QuarnRoot::StartMovie(const char* file, int next) {
  m_movie = new (std::nothrow) Smacker("smackerplayer", file);
  if (m_movie) {
    AddLastChild(m_movie);
    m_movie->SetPosition(0, 0);
    m_movie->SetSize(800, 600);
    m_movie->Show(true);
    m_movie->Open();
  }
  // The next state is only stored here; Tick goes there once the movie reports that it is done.
  m_stateAfterMovie = next;
}

// Makes the screen in its field when the field is empty.
template <class Screen>
static Screen* Make(Gadget*& field, const char* name, const char* background) {
  // The cast below relies on each field being used with one screen type only. A failed allocation
  // gives null, which the callers test or hand to Present.
  if (!field) field = new (std::nothrow) Screen(name, background, false);
  return static_cast<Screen*>(field);
}

void QuarnRoot::Build(int state) {
  GameApp* app = GameApp::AppChecked();
  switch (state) {
    case kFirstMovie:
      // The cursor stays hidden through both movies, as only the main screen turns it on again.
      app->SetCursorVisible(false);
      StartMovie("tolvenco.smk", kSecondMovie);
      break;
    case kSecondMovie: StartMovie("quorlogo.smk", kAfterMovies); break;
    // The three passing states build nothing and call GoToScreen again, so they become the
    // previous state. A briefing reached through kToBriefing is thus told kToBriefing, not the
    // screen before it.
    case kAfterMovies: GoToScreen(kMainScreen); break;
    case kToMissionControl: GoToScreen(kMissionControl); break;
    case kToBriefing: GoToScreen(kBriefing); break;
    case kMainScreen:
      app->SetCursorVisible(true);
      Present(Make<MainScreen>(m_mainScreen, "mainscreen", "mainscrn.jpg"));
      break;
    case kMissionControl: Present(Make<MissionControl>(m_missionControl, "MissionControl", "miscon1.jpg")); break;
    case kChooseClan: Present(Make<ChooseClan>(m_chooseClan, "chooseclan", "chooseclan.jpg")); break;
    case kModuleShop: Present(Make<ModuleShop>(m_moduleShop, "ModuleShop", "ArmingScreen.bmp")); break;
    case kArming: Present(Make<InventorySelect>(m_arming, "inventoryselect", "ArmingScreen.bmp")); break;
    case kLoadSave:
      if (LoadSave* screen = Make<LoadSave>(m_loadSave, "LoadSave", "mainscrn.bmp")) {
        // By now the previous state is the one just left, so opening this screen from the briefing
        // stores kBriefing as the place to return to.
        screen->SetPreviousState(m_previousState);
        Present(screen);
      }
      break;
    case kOptions:
      if (OptionsScreen* screen = Make<OptionsScreen>(m_options, "OptionsScreen", "options.jpg")) {
        screen->SetReturnState(m_previousState);
        Present(screen);
      }
      break;
    case kBriefing:
      if (MissionBriefing* screen = Make<MissionBriefing>(m_briefing, "missionbriefing", "missionbriefing.jpg")) {
        Present(screen);
        // Started only once it is linked into the tree; the state passed in decides whether the
        // show begins by itself.
        screen->Start(m_previousState);
      }
      break;
    case kSelectCity:
      // Made once and kept; linked again only when it is not a child already.
      if (!m_selectCity) m_selectCity = new (std::nothrow) SelectCity("selectcity");
      if (m_selectCity) {
        if (m_selectCity->Parent() != this) AddLastChild(m_selectCity);
        app->AddDirtyRect(m_selectCity->GetRect());
      }
      break;
    case kMissionList:
      // A list left earlier is still a child, so TearDown's hiding and stopping are undone here
      // and its scripts are filled in again. Only the first visit makes one.
      if (auto* list = static_cast<Launch*>(ChildNamed(this, kLaunchName))) {
        list->Show(true);
        list->SetTicking(true);
        list->FillScriptList();
      } else {
        Present(new (std::nothrow) Launch(kLaunchName, Width(), Height()));
      }
      break;
    case kSkirmish:
      if (Skirmish* screen = Make<Skirmish>(m_skirmish, "skirmish", "options.jpg")) {
        Present(screen);
        screen->Setup();
      }
      break;
    case kDebriefing:
      if (MissionDebriefing* screen = Make<MissionDebriefing>(m_debriefing, "missiondebriefing", "debrief.jpg")) {
        Present(screen);
        screen->LoadResults();
      }
      break;
    default: break;  // 14, 15 and unknown states build nothing
  }
}
