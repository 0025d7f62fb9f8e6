/*
 * Runs the briefing screen: text pages, a map with moving symbols, narration and transport
 * buttons. Start loads the events file and either leaves the show stopped or lets Tick start it.
 * Tick advances the playback clock while playing and hands the commands of the event that is due
 * to RunCommand, which changes the map, its symbols or the text page. Play, Stop and Rewind must
 * keep transport state, playback clock, event cursor and narration position in agreement, since
 * Play decides from them whether to resume or restart.
 */
#include "pexal/mission_briefing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/paging_text_gadget.h"
#include "pexal/campaign/player.h"
#include "pexal/map_events.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/symbol.h"
#include "pexal/symbol_container.h"
#include "pexal/zoom_pan_bitmap.h"
#include "platform/win32/systime.h"

namespace {

enum class Action { Rewind, Stop, Play, Load, Save, Options, Exit, Launch, Arm };

// The transport and screen buttons: normal, pressed and two more state pictures.
struct BriefingButton {
  const char* name;
  const char* up;
  const char* down;
  int x, y;
  Action action;
};
constexpr BriefingButton kButtons[] = {
    {"beg", "beg.jpg", "begp.jpg", 93, 498, Action::Rewind},
    {"stop", "pause.jpg", "pausep.jpg", 189, 498, Action::Stop},
    {"play", "play.jpg", "playp.jpg", 237, 498, Action::Play},
    {"load", "loadn.bmp", "loadp.bmp", 450, 13, Action::Load},
    {"save", "saven.bmp", "savep.bmp", 524, 13, Action::Save},
    {"options", "optionsn.bmp", "optionsp.bmp", 598, 13, Action::Options},
    {"exit", "exitn.bmp", "exitp.bmp", 672, 13, Action::Exit},
    {"launch", "launchn.jpg", "launchp.jpg", 451, 496, Action::Launch},
    {"arm", "armn.jpg", "armp.jpg", 451, 436, Action::Arm},
};

// The lamps: hidden until their transport state.
struct Lamp {
  const char* name;
  const char* image;
  int x, y;
};
constexpr Lamp kLamps[] = {{"ledbeg", "ledhome.jpg", 122, 546},
                           {"ledstop", "ledpause.jpg", 196, 546},
                           {"ledplay", "ledplay.jpg", 265, 546}};

QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

bool SoundOn() {
  ::QuarnApp* app = QUARN_APP::QuarnApp();
  return app && app->IsSoundOn();
}

int Abs(int v) { return v == INT_MIN ? INT_MAX : std::abs(v); }
// Keeps a negative blink time from turning into a huge unsigned one: -1 becomes 0, not 4294967295.
uint32_t NonNegative(int v) { return v < 0 ? 0u : uint32_t(v); }

}  // namespace

MissionBriefing::MissionBriefing(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);
  // Allocation failures are tolerated one by one, and a child that cannot be made is skipped.
  // m_text and m_map may then be null, so the methods below test them before use.
  for (const BriefingButton& b : kButtons) {
    auto* button = new (std::nothrow) ButtonGadget(b.name, nullptr, b.up, b.down, b.up, b.up);
    if (!button) continue;
    AddLastChild(button);
    button->SetPosition(b.x, b.y);
    button->SizeToContent();
    button->Show(true);
  }
  m_text = new (std::nothrow) PagingTextGadget("missbrief", 1);
  if (m_text) {
    AddLastChild(m_text);
    m_text->SetFont("helv22b.fnt");
    m_text->SetPosition(31, 69);
    m_text->SetSize(369, 399);
    m_text->Show(true);
  }
  m_map = new (std::nothrow) ZoomPanBitmap("map", "rukara.bmp");
  if (m_map) {
    AddLastChild(m_map);
    m_map->SetPosition(437, 69);
    m_map->SetSize(321, 296);
    m_map->Show(true);
  }
  // Same order as kLamps, since one index serves both: entry 1 is m_ledStop and the "ledstop"
  // lamp.
  Gadget** lamps[] = {&m_ledBeg, &m_ledStop, &m_ledPlay};
  for (int i = 0; i < 3; ++i) {
    auto* lamp = new (std::nothrow) StaticBitmap(kLamps[i].name, kLamps[i].image, false);
    if (!lamp) continue;
    AddLastChild(lamp);
    lamp->SetPosition(kLamps[i].x, kLamps[i].y);
    lamp->Show(false);
    *lamps[i] = lamp;
  }
}

MissionBriefing::~MissionBriefing() {
  if (SoundOn() && m_narrationHandle && IsSoundPlaying(m_narrationHandle)) StopSound(m_narrationHandle);
  delete m_events;
}

SymbolContainer* MissionBriefing::FindSymbol(const char* name) const {
  if (!m_map || !name || !*name) return nullptr;
  return static_cast<SymbolContainer*>(m_map->FindChild(name, SymbolContainer::ClassName()));
}

void MissionBriefing::Start(int previousState) {
  m_startedFrom = previousState;
  m_started = false;
  m_playbackTime = 0;
  delete m_events;
  m_events = new MapEvents;
  if (!m_events->Load(ThePlayer().GetEventsFile())) GameApp::FatalError("Error reading MapEvents file!");
  if (*m_events->GetMapFile() && m_map) m_map->SetMap(m_events->GetMapFile());
  if (*m_events->GetSoundFile()) m_narrationFile = m_events->GetSoundFile();
  const int n = m_events->GetNumPages();
  if (m_text) {
    // The gadget was built with one slot, so five pages need four more; with none or one nothing
    // is added.
    if (n > 1) m_text->AddPageSlots(n - 1);
    for (int i = 0; i < n; ++i) m_text->AddPage(m_events->GetPageText(i));
  }
  if (previousState == QuarnRoot::kMissionControl || previousState == QuarnRoot::kMissionList) {
    // Coming from mission control or the mission list, Tick starts the show by itself; from other
    // screens it waits for the play button.
    m_autoStart = true;
  } else {
    m_autoStart = false;
    SetTransportState(kStopped);
  }
}

void MissionBriefing::ShowLamp(Gadget* lamp, bool on) {
  if (lamp) lamp->Show(on);
}

void MissionBriefing::SetTransportState(int state) {
  // Setting the current state again must do nothing, or the lamp timing would start over and a
  // rewind would extend its own delay.
  if (state == m_transport) return;
  switch (m_transport) {
    case kStopped: ShowLamp(m_ledStop, false); break;
    case kPlaying:
      ShowLamp(m_ledPlay, false);
      m_lampLit = false;
      break;
    case kRewinding: ShowLamp(m_ledBeg, false); break;
    default: break;
  }
  m_previousTransport = m_transport;
  m_transport = state;
  switch (state) {
    case kStopped:
      ShowLamp(m_ledStop, true);
      m_lampTime = 0;
      break;
    case kPlaying:
      ShowLamp(m_ledPlay, true);
      m_lampLit = true;
      m_lampTime = 0;
      break;
    case kRewinding:
      ShowLamp(m_ledBeg, true);
      // Rewinding is a passing state: Tick moves on to kPlaying once the screen clock reaches this
      // time, kRewindMs later.
      m_switchTime = m_screenTime + kRewindMs;
      m_deferredState = kPlaying;
      if (m_map) m_map->Pause();
      m_playbackTime = 0;
      DestroySymbols();
      m_lampTime = 0;
      break;
    default: break;
  }
}

void MissionBriefing::StartNarration() {
  if (!SoundOn() || m_narrationFile.empty()) return;
  if (m_narrationHandle && IsSoundPlaying(m_narrationHandle)) StopSound(m_narrationHandle);
  // Length 0 stands for a fresh start: nothing played yet, rewound, or heard to the end. Otherwise
  // play resumes at the saved position, so 12000 of 60000 continues at 12000, and a position at or
  // past the length starts nothing.
  if (m_narrationLength == 0) {
    m_narrationHandle = PlaySound(m_narrationFile.c_str(), 127, 64, 1, 0);
    m_narrationStartedAt = timeGetTime();
    m_narrationPosition = 0;
    m_narrationLength = m_narrationHandle ? GetSoundLength(m_narrationHandle) : 0;
    m_narrationPlayable = m_narrationLength > 0;
  } else if (m_narrationPosition < m_narrationLength) {
    m_narrationHandle = PlaySound(m_narrationFile.c_str(), 127, 64, 1, m_narrationPosition);
    m_narrationStartedAt = timeGetTime();
  }
}

void MissionBriefing::PauseNarration() {
  if (!SoundOn() || !m_narrationHandle || !IsSoundPlaying(m_narrationHandle)) return;
  StopSound(m_narrationHandle);
  // The position is counted by the clock, not asked from the sound: saved 5000 plus 3000 ms since
  // the last start gives 8000. It relies on StartNarration renewing m_narrationStartedAt at each
  // start.
  m_narrationPosition += int(timeGetTime() - m_narrationStartedAt);
}

// Our sound system keeps a finished sample at its end position (it reads 0 only before it has
// been mixed at all), so the end is its status together with the position.
bool MissionBriefing::NarrationEnded() const {
  if (!SoundOn() || !m_narrationPlayable || !m_narrationHandle || IsSoundPlaying(m_narrationHandle)) return false;
  const int position = GetSoundPosition(m_narrationHandle);
  return position == 0 || position >= GetSoundLength(m_narrationHandle);
}

void MissionBriefing::ResetEvents() {
  m_currentEvent = m_events ? m_events->FirstEvent() : nullptr;
  if (!m_currentEvent) GameApp::FatalError("Error, no events in MapEvents file!");
}

void MissionBriefing::DestroySymbols() {
  if (m_map) m_map->DestroyChildren();
}

void MissionBriefing::Stop() {
  if (m_transport == kStopped) return;
  SetTransportState(kStopped);
  if (m_map) m_map->Pause();
  PauseNarration();
}

void MissionBriefing::Play() {
  if (m_transport == kPlaying) return;
  // With a narration, its position tells whether the show was left in the middle; without one,
  // the show restarts only when it never ran or has run all its events.
  const bool restart = m_narrationPlayable ? m_narrationPosition == 0 : (m_playbackTime == 0 || !m_currentEvent);
  // The symbols must go before the events run again, since ADD does not look for an existing
  // symbol and would put a second one with the same name on the map.
  if (restart) {
    DestroySymbols();
    if (m_text) m_text->FirstPage();
    ResetEvents();
    m_playbackTime = 0;  // the events run again from the start
  } else if (m_map) {
    m_map->Resume();
  }
  SetTransportState(kPlaying);
  StartNarration();
}

void MissionBriefing::Rewind() {
  if (m_text) m_text->FirstPage();
  SetTransportState(kRewinding);
  // SetTransportState has done part of this already, but it returns early when a rewind is still
  // under way, so a second press depends on the steps here.
  if (m_map) m_map->Pause();
  PauseNarration();
  m_playbackTime = 0;
  // These must follow PauseNarration, which adds the time just played to the position. The zero
  // length makes StartNarration begin the file anew.
  m_narrationLength = 0;
  m_narrationPosition = 0;
  DestroySymbols();
  ResetEvents();
  StartNarration();
}

void MissionBriefing::LaunchMission() {
  if (m_map) m_map->Pause();
  Player& player = ThePlayer();
  ::QuarnApp* app = QUARN_APP::QuarnApp();
  if (!app) return;
  player.SetGamePath(app->GetGamePath());
  // On failure this returns before the launch state is kept or the resume screen changed, and no
  // game is started.
  if (!player.WriteMissionConfig()) {
    DebugPrintf("No mission start file: nothing launched\n");
    return;
  }
  player.KeepLaunchState();
  app->SetResumeScreen(QuarnRoot::kDebriefing);
  app->LaunchGame(player.GetScriptFile());
}

intptr_t MissionBriefing::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender) return 0;
  for (const BriefingButton& b : kButtons) {
    if (StrICmp(sender->GetName(), b.name) != 0) continue;
    // The other buttons halt the show first, which is why Action::Stop has nothing left to do
    // below. Rewind and Play set the transport state themselves.
    if (b.action != Action::Rewind && b.action != Action::Play) Stop();
    switch (b.action) {
      case Action::Rewind: Rewind(); break;
      case Action::Stop: break;
      case Action::Play: Play(); break;
      case Action::Load:
      case Action::Save: Root()->GoToScreen(QuarnRoot::kLoadSave); break;
      case Action::Options: Root()->GoToScreen(QuarnRoot::kOptions); break;
      case Action::Exit:
        if (m_map) m_map->Pause();
        Root()->GoToScreen(QuarnRoot::kMissionControl);
        break;
      case Action::Launch: LaunchMission(); break;
      case Action::Arm: Root()->GoToScreen(QuarnRoot::kArming); break;
    }
    break;
  }
  return 0;
}

void MissionBriefing::Tick(uint32_t ms) {
  m_screenTime += ms;
  // The show holds back until the average frame time falls below kAutoStartBelowMs. m_started
  // keeps this to one start per call of Start.
  if (m_autoStart && !m_started) {
    m_frameTimes[m_frameIndex] = int(std::min<uint32_t>(ms, INT_MAX));
    m_frameIndex = (m_frameIndex + 1) % kFrameRing;
    int64_t sum = 0;
    int count = 0;
    for (int t : m_frameTimes) {
      // Zero entries do not count, so slots not yet filled cannot pull the average down: 400 and
      // 20 alone give 210.
      if (t == 0) continue;
      sum += t;
      ++count;
    }
    m_averageFrameTime = count ? int(sum / count) : 0;
    if (count && m_averageFrameTime < kAutoStartBelowMs) {
      ResetEvents();
      StartNarration();
      SetTransportState(kPlaying);
      m_started = true;
      m_playbackTime = 0;
    }
  }
  if (m_switchTime != 0 && m_screenTime >= m_switchTime) {
    SetTransportState(m_deferredState);
    m_switchTime = 0;
  }
  if (m_transport == kPlaying) {
    m_lampTime += ms;
    if (m_lampLit && m_lampTime >= kLampOnMs) {
      ShowLamp(m_ledPlay, false);
      m_lampLit = false;
      m_lampTime = 0;
    } else if (!m_lampLit && m_lampTime > kLampOffMs) {
      ShowLamp(m_ledPlay, true);
      m_lampLit = true;
      m_lampTime = 0;
    }
    m_playbackTime += ms;
  }
  // The events are sorted by start time, so only the current one needs a test. At most one runs
  // per tick: if the clock jumps to 1020, events at 1000 and 1010 run in this tick and the next. A
  // negative duration is passed as 0, because RunCommand converts it to unsigned.
  if (m_currentEvent && int64_t(m_currentEvent->GetStartTime()) <= int64_t(m_playbackTime)) {
    for (MapEventCommand* c = m_currentEvent->FirstCommand(); c; c = m_currentEvent->NextCommand())
      RunCommand(*c, std::max(m_currentEvent->GetDuration(), 0));
    m_currentEvent = m_events->NextEvent();
  }
  if (m_transport == kPlaying && NarrationEnded()) {
    // Zeroed before the Stop below, which leaves the position alone once the sound is silent. A
    // later Play then sees position 0 and restarts the show instead of resuming it.
    m_narrationLength = 0;
    m_narrationPosition = 0;
  }
  // The show ends with its narration; a show without a playable narration plays on.
  if (SoundOn() && m_started && m_transport == kPlaying && m_narrationPlayable && !IsSoundPlaying(m_narrationHandle))
    Stop();
}

// Takes over the symbol: it is deleted here when no container can be made, so callers must not use
// it afterwards. m_map must not be null, which RunCommand checks first.
void MissionBriefing::AddSymbol(const char* name, Symbol* symbol) {
  auto* container = new (std::nothrow) SymbolContainer(name, symbol);
  if (!container) {
    delete symbol;
    return;
  }
  m_map->AddLastChild(container);
  container->Gadget::SetPosition(0, 0);  // the container's own SetPosition moves its symbol
  container->SetSize(m_map->Width(), m_map->Height());
  container->SetMapTransform(m_map->ShownPart(), m_map->Width(), m_map->Height());
  container->Show(true);
}

// d is the event's duration in milliseconds and must not be negative. Symbols are looked up by
// name for each command, so no pointer to one is held here between calls.
void MissionBriefing::RunCommand(const MapEventCommand& c, int d) {
  if (!m_map) return;
  const GadRect& r = c.rect;
  switch (c.type) {
    case MapEventCommand::ADD: {
      // The leader form stores its position negated, so (-120, -80) means 120, 80. The bottom
      // field carries the angle here.
      Symbol* symbol = Symbol::Create(c.GetIcon(), Abs(r.left), Abs(r.top), c.color, r.bottom, c.GetText());
      if (!symbol) return;  // an icon word outside the class table
      AddSymbol(c.GetName(), symbol);
      if (!c.otherName) return;
      // Movement is set up by running a second command, so ADD shares the FOLLOW and TRACK code.
      // The symbol must be on the map by now, because both find it by name.
      if (c.leader) {
        MapEventCommand follow;
        follow.type = MapEventCommand::FOLLOW;
        follow.name = c.name;
        follow.otherName = c.otherName;
        RunCommand(follow, d);
      } else {
        MapEventCommand track;
        track.type = MapEventCommand::TRACK;
        track.name = c.name;
        track.otherName = c.otherName;
        track.flag = c.flag;
        RunCommand(track, d);
      }
      return;
    }
    case MapEventCommand::ZOOM: {
      m_map->AllowSymbolPanning(false);
      int x = r.left, y = r.top;
      if (c.name) {
        SymbolContainer* target = FindSymbol(c.GetName());
        if (!target) return;
        target->GetPosition(&x, &y);
      }
      // Without a duration the view jumps; otherwise pan and zoom share it, so both take 2000 ms
      // for d = 2000. The scale changes only if the command gave one.
      if (d == 0) {
        m_map->CenterOn(x, y);
        if (c.hasScale) m_map->SetScale(c.scale);
      } else {
        m_map->PanTo(x, y, uint32_t(d));
        if (c.hasScale) m_map->ZoomTo(c.scale, uint32_t(d));
      }
      return;
    }
    case MapEventCommand::PLAY: return;
    case MapEventCommand::TRACK: {
      m_map->AllowSymbolPanning(true);
      SymbolContainer* symbol = FindSymbol(c.GetName());
      const MapPath* path = m_events ? m_events->FindPath(c.GetOtherName()) : nullptr;
      if (!symbol || !path) return;
      symbol->SetLeader(nullptr);
      symbol->SetPath(path, uint32_t(d));
      symbol->SetPan(c.flag != 0);
      return;
    }
    case MapEventCommand::HIGHLIGHT: {
      int x = r.left, y = r.top;
      if (c.otherName) {
        m_map->AllowSymbolPanning(true);
        x = y = 0;
        if (SymbolContainer* target = FindSymbol(c.GetOtherName())) target->GetPosition(&x, &y);
      }
      // A circle must shrink to its final radius: one that would not is not drawn.
      if (r.right <= r.bottom) return;
      AddSymbol(c.GetName(), new HighlightSymbol(x, y, c.color, r.right, r.bottom, uint32_t(d)));
      return;
    }
    case MapEventCommand::DELETE:
      if (SymbolContainer* symbol = FindSymbol(c.GetName())) symbol->Delete(c.flag != 0);
      return;
    case MapEventCommand::NEXTPAGE:
      if (m_text) m_text->NextPage();
      return;
    case MapEventCommand::FOLLOW: {
      m_map->AllowSymbolPanning(true);
      SymbolContainer* follower = FindSymbol(c.GetName());
      if (!follower) return;
      SymbolContainer* leader = FindSymbol(c.GetOtherName());
      // A missing leader, or the symbol itself, clears the leader, so no symbol can follow itself.
      follower->SetLeader(leader && leader != follower ? leader->GetSymbol() : nullptr);
      return;
    }
    case MapEventCommand::BREAKOFF:
      m_map->AllowSymbolPanning(true);
      if (SymbolContainer* symbol = FindSymbol(c.GetName())) symbol->SetLeader(nullptr);
      return;
    case MapEventCommand::BLINKON:
      if (SymbolContainer* symbol = FindSymbol(c.GetName())) symbol->BlinkOn(NonNegative(r.left), NonNegative(r.top));
      return;
    case MapEventCommand::BLINKOFF:
      if (SymbolContainer* symbol = FindSymbol(c.GetName())) symbol->BlinkOff();
      return;
    case MapEventCommand::SETFONT:
      if (!c.otherName) return;
      // The size is set on the Symbol class, not on one symbol. Other words leave it unchanged.
      if (StrICmp(c.GetOtherName(), "SMALL") == 0) Symbol::SetTextSize(0);
      if (StrICmp(c.GetOtherName(), "MEDIUM") == 0) Symbol::SetTextSize(1);
      return;
    default: return;
  }
}
