/*
 * Turns the outcome of a mission into a narrated, paged screen. LoadResults runs the result file
 * through the player, loads the map events and shows the win or loss block with the salvage and
 * the performance table. Tick waits until the frame times settle, then starts the sound, turns the
 * pages by the page clock and goes on to the blocks of the secondary result bits. The buttons
 * arrive in HandleMemo, which pauses, plays, rewinds or leaves through ChangeState and the
 * narration methods. Before another screen opens, the player's salvage list has to be unhooked
 * from the list box.
 */
#include "pexal/screens/mission_debriefing.h"

#include <cstring>
#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/player.h"
#include "pexal/line_reader.h"
#include "pexal/map_events.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/narration_sound.h"
#include "pexal/screens/perf_line.h"
#include "pexal/string_tokenizer.h"
#include "platform/win32/systime.h"

namespace {

// The result file, read once from the game path (its ".\" keeps the player from waiting for it).
constexpr const char kResultFile[] = ".\\gamesout.cfg";
constexpr int kMaxPerfLine = 128;  // 127 characters and the terminator

struct PerfKey {
  const char* key;
  int row;
  bool squad;
};
// The row numbers index kRowLabels and both columns of PerfValues, so a row that is added or moved
// has to change in all of them. The order of the entries is free, since each names its own row:
// "pct_hit_by_squad" goes to row 6, labelled "% Hit:", in the squad column.
constexpr PerfKey kPerfKeys[] = {
    {"no_destroyed_quarnpods_player", 0, false},     {"no_destroyed_tanks_player", 1, false},
    {"no_destroyed_base_defences_player", 2, false}, {"no_destroyed_towers_player", 3, false},
    {"no_destroyed_quarnpods_squad", 0, true},       {"no_destroyed_tanks_squad", 1, true},
    {"no_destroyed_base_defences_squad", 2, true},   {"no_destroyed_towers_squad", 3, true},
    {"shots_fired_by_player", 5, false},             {"shots_fired_by_squad", 5, true},
    {"pct_hit_by_player", 6, false},                 {"pct_hit_by_squad", 6, true},
    {"no_of_towers_dropped_by_player", 4, false},    {"no_of_towers_dropped_by_squad", 4, true},
    {"damage_inflicted_by_player", 7, false},        {"damage_inflicted_by_squad", 7, true},
    {"damage_taken_by_player", 8, false},            {"damage_taken_by_squad", 8, true},
};
constexpr const char* kRowLabels[PerfValues::ROWS] = {
    "QuarnPods Destroyed:", "Tanks Destroyed:", "Base Defences Destroyed:", "Towers Destroyed:", "Towers Dropped:",
    "Shots Fired:",         "% Hit:",           "Damage Inflicted:",        "Damage Taken:"};

// The buttons: name, pictures (up, down, hover, disabled), position and, for the top row, size.
struct DebriefButton {
  const char* name;
  const char* up;
  const char* down;
  // A w of 0 makes the constructor skip SetSize for that button.
  int x, y, w, h;
};
// HandleMemo tells the buttons apart by these names, so a name changed here must change there too.
constexpr DebriefButton kButtons[] = {
    {"beg", "beg.jpg", "begp.jpg", 93, 504, 0, 0},
    {"stop", "pause.jpg", "pausep.jpg", 189, 504, 0, 0},
    {"play", "play.jpg", "playp.jpg", 237, 504, 0, 0},
    {"replay", "replay_up.jpg", "replay_dn.jpg", 606, 13, 88, 39},
    {"load", "loadp.jpg", "loadn.jpg", 431, 13, 88, 39},
    {"save", "save_up.jpg", "save_dn.jpg", 518, 13, 88, 39},
    {"exit", "exitp.jpg", "exitn.jpg", 693, 13, 88, 39},
};

const GadColor kWhite{255, 255, 255};
const GadColor kBlack{0, 0, 0};
constexpr const char* kCellFont = "fix6x12.fnt";
constexpr const char* kHeadFont = "fix7x14.fnt";

// The cast is unchecked: it relies on the application's root being a QuarnRoot.
QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

// Without an application the answer is no, so the narration methods return before they touch the
// sound object.
bool SoundOn() {
  const QuarnApp* app = QUARN_APP::QuarnApp();
  return app && app->IsSoundOn();
}

StaticTextGadget* AddText(Gadget* parent, const char* name, const char* text, int x, int y, int w, int h) {
  auto* label = new StaticTextGadget(name, text);
  label->SetFont("helv22b.fnt");
  parent->AddLastChild(label);
  label->SetPosition(x, y);
  label->SetSize(w, h);
  label->Show(true);
  return label;
}

}  // namespace

// The delimiters include "=", so "shots_fired_by_player=12" splits into the key and "12", and a
// value with a space in it keeps its first word only. Lines before PERF_START are passed over, and
// a second block after PERF_END is not read. When a key comes twice, the later value wins.
void ReadPerfBlock(LineReader& reader, PerfValues* values) {
  char line[kMaxPerfLine];
  const char* const delimiters = " =\n\r\t";
  bool inBlock = false;
  while (reader.ReadLine(line, sizeof line)) {
    StringTokenizer tokens(line, delimiters);
    const char* key = tokens.GetToken(0);
    if (!key) continue;
    if (!inBlock) {
      inBlock = StrICmp(key, "PERF_START") == 0;
      continue;
    }
    if (StrICmp(key, "PERF_END") == 0) return;
    for (const PerfKey& k : kPerfKeys) {
      if (StrICmp(key, k.key) != 0) continue;
      const char* value = tokens.GetToken(1);
      (k.squad ? values->squad : values->player)[size_t(k.row)] = value ? value : "";
      break;
    }
  }
}

MissionDebriefing::MissionDebriefing(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);

  m_text = AddText(this, "debriefingtext", nullptr, 28, 68, 376, 396);
  AddText(this, "salvagelabel", "Salvage:", 444, 74, 444, 23);
  m_salvageBox = new ListBox("salvage", 10, 10);
  AddLastChild(m_salvageBox);
  m_salvageBox->SetVStep(32);
  m_salvageBox->SetPosition(444, 97);
  m_salvageBox->SetSize(320, 197);
  m_salvageBox->Show(true);
  AddText(this, "perflabel", "Performance:", 444, 342, 444, 23);
  m_performance = new ListBox("performance", 320, 221);
  AddLastChild(m_performance);
  m_performance->SetPosition(444, 365);
  m_performance->SetSize(320, 221);
  m_performance->Show(true);

  for (const DebriefButton& b : kButtons) {
    auto* button = new ButtonGadget(b.name, nullptr, b.up, b.down, b.up, b.up);
    button->SetFont("helv17.fnt");
    AddLastChild(button);
    button->SetPosition(b.x, b.y);
    if (b.w) button->SetSize(b.w, b.h);
    button->Show(true);
  }
  const struct {
    const char* name;
    const char* picture;
    int x, y;
    Gadget** field;
  } lamps[] = {{"ledbeg", "ledhome.jpg", 122, 552, &m_ledBeg},
               {"ledstop", "ledpause.jpg", 196, 552, &m_ledStop},
               {"ledplay", "ledplay.jpg", 265, 552, &m_ledPlay}};
  // The lamps start hidden and are stored through the field pointers. ChangeState uses them
  // without a null check, so all three must exist before the first state change.
  for (const auto& l : lamps) {
    auto* lamp = new StaticBitmap(l.name, l.picture, false);
    AddLastChild(lamp);
    lamp->SetPosition(l.x, l.y);
    lamp->Show(false);
    *l.field = lamp;
  }
}

MissionDebriefing::~MissionDebriefing() {
  // Quitting from here leaves no salvage list on a dead list box.
  ModuleList& salvage = ThePlayer().Salvage();
  // The container test leaves the list alone if it is shown in some other box by now.
  if (m_salvageBox && salvage.GetContainer() == m_salvageBox) salvage.Hide();
}

void MissionDebriefing::ShowText(const std::string& text) { m_text->SetText(text.c_str()); }

void MissionDebriefing::LoadResults() {
  Player& player = ThePlayer();
  // This has to come first: the events file name and both end results are asked of the player
  // after the script has run.
  player.LoadScript(player.GamePathFile(kResultFile).c_str());

  // Makes Tick wait for settled frame times again before the replay starts.
  m_started = false;
  m_events = std::make_unique<MapEvents>();
  const char* eventsFile = player.GetEventsFile();
  if (!eventsFile || !m_events->Load(eventsFile)) GameApp::FatalError("Error reading MapEvents file!");

  // 1 is a win, 0 and 2 are losses. -1 means the mission still counted as being played; it is
  // logged once per run, as the flag is static, and treated as a loss.
  const int32_t primary = player.GetPrimaryEndGame();
  m_secondaryResult = player.GetSecondaryEndGame();
  if (primary == 1) {
    m_success = true;
  } else if (primary == 0 || primary == 2) {
    m_success = false;
  } else if (primary == -1) {
    if (!s_playingReported) {
      s_playingReported = true;
      DebugPrintf("%s(%d): If you got this message, it's a really bad thing.  Got GAME_STATE_PLAYING back from "
                  "GetGameEndState().\n",
                  __FILE__, __LINE__);
    }
    m_success = false;
  }

  const DebriefData* block = PickBlock();

  m_salvageList = &player.Salvage();
  m_salvageList->ShowIn(m_salvageBox);
  m_salvageList->SetItemSize(m_salvageBox->GetClientWidth());

  // Without a block the text already holds the message from PickBlock, and the page pointer stays
  // unset, so Tick has no pages to turn.
  if (block) {
    SetBlock(block);
    m_secondaryMask = 1;
    m_secondaryCount = 0;
    ShowText(m_header + m_currentPage->GetText());
  }
  FillPerformanceTable();
}

// Block 0 is the debriefing for a win and block 1 the one for a loss; the secondary blocks start
// at 2. The header is set even when null is returned.
const DebriefData* MissionDebriefing::PickBlock() {
  m_header = m_success ? "Mission Successful\n\n" : "Mission Failure\n\n";
  const DebriefData* block = m_events ? m_events->GetDebriefData(m_success ? 0 : 1) : nullptr;
  // A block without a first page has nothing to show: it counts as missing.
  if (block && block->GetPage(0)) return block;
  ShowText(m_header + (m_success ? "No debriefing data for the Winning condition.\n"
                                 : "No debriefing data for the Losing condition.\n"));
  return nullptr;
}

// The caller must have checked that the block has a first page. Page 1 may be null, which marks
// page 0 as the last; index 2 is the page to fetch after that. The narration is not started here,
// and a caller that wants the new file from its beginning also clears the narration length and
// position.
void MissionDebriefing::SetBlock(const DebriefData* block) {
  m_currentBlock = block;
  m_narrationFile = block->GetWaveFile();
  m_currentPage = block->GetPage(0);
  m_nextPage = block->GetPage(1);
  m_nextPageIndex = 2;
  m_pageClock = 0;
}

// Lamps and timers change only when the state really differs from the last one, so pressing play
// during play does not disturb the blinking.
void MissionDebriefing::ChangeState(int state) {
  m_replayState = state;
  if (state != m_previousState) {
    switch (m_previousState) {
      case REPLAY_PAUSED: m_ledStop->Show(false); break;
      case REPLAY_PLAYING:
        m_ledPlay->Show(false);
        m_lampLit = false;
        break;
      case REPLAY_REWINDING: m_ledBeg->Show(false); break;
      default: break;
    }
    switch (state) {
      case REPLAY_PAUSED:
        m_ledStop->Show(true);
        // Pausing and rewinding clear the blink clock, so the play lamp gets a full lit phase when
        // playing resumes.
        m_blinkClock = 0;
        break;
      case REPLAY_PLAYING:
        m_ledPlay->Show(true);
        m_lampLit = true;
        break;
      case REPLAY_REWINDING:
        m_ledBeg->Show(true);
        // Rewinding is a passing state that Tick ends: entered at screen clock 10000, it turns
        // into playing at the first tick at or after 10500.
        m_timerState = REPLAY_PLAYING;
        m_timerDue = m_screenClock + REWIND_MS;
        m_blinkClock = 0;
        break;
      default: break;
    }
  }
  m_previousState = state;
}

void MissionDebriefing::Tick(uint32_t ms) {
  m_screenClock += ms;
  if (!m_started) {
    // The last five tick lengths are kept in a ring, and zero slots are left out of the mean so
    // that a part-filled ring counts too. After one slow tick of 1200 ms, ticks of 40 ms bring the
    // mean to 620, 426, 330 and then 272, so the replay starts on the fifth tick. A quick first
    // tick starts it at once.
    m_frameTimes[m_frameIndex] = int(ms);
    m_frameIndex = (m_frameIndex + 1) % 5;
    int sum = 0, count = 0;
    for (int t : m_frameTimes)
      if (t != 0) {
        sum += t;
        ++count;
      }
    m_averageFrame = count ? sum / count : 0;
    if (m_averageFrame < SETTLED_FRAME_MS) {
      StartNarration();
      ChangeState(REPLAY_PLAYING);
      m_pageClock = 0;
      m_started = true;
    }
  }
  // A due time of 0 means no timer is set. It is cleared after the state change, so a state
  // entered from here could not set a timer of its own; the one target in use, playing, sets none.
  if (m_timerDue != 0 && m_screenClock >= m_timerDue) {
    ChangeState(m_timerState);
    m_timerDue = 0;
  }
  if (m_currentPage) {
    // Page times count from the start of the block, not of the page. If the next page starts at
    // 8000, the turn comes when the page clock reaches 8000; if that page is the last and lasts
    // 5000, it ends at 13000.
    const uint32_t end = uint32_t(m_nextPage ? m_nextPage->GetStartTime()
                                             : m_currentPage->GetStartTime() + m_currentPage->GetDuration());
    if (m_secondaryCount < 32 && m_pageClock >= end) {
      m_currentPage = m_nextPage;
      if (m_currentPage) {
        m_nextPage = m_currentBlock->GetPage(m_nextPageIndex++);
      } else {
        // Bit n of the secondary result belongs to block n + 2, lowest bit first. With a result of
        // 5, bits 0 and 2 are set, so blocks 2 and 4 follow the main one. Count and mask move on
        // even when a block was found, so the next search begins at the following bit. A bit whose
        // block is missing or has no first page is passed over.
        while (!m_currentPage && m_secondaryCount < 32) {
          if (m_secondaryResult & m_secondaryMask) {
            const DebriefData* block = m_events->GetDebriefData(m_secondaryCount + 2);
            if (block && block->GetPage(0)) {
              SetBlock(block);
              // A zero length tells StartNarration that this is a new file, to be played from its
              // beginning instead of resumed.
              m_narrationLength = 0;
              m_narrationPlayed = 0;
              StartNarration();
            }
          }
          ++m_secondaryCount;
          m_secondaryMask <<= 1;
        }
      }
      // Later pages are shown without the success or failure header. When nothing is left, the
      // last text stays on the screen.
      if (m_currentPage) ShowText(m_currentPage->GetText());
    }
  }
  // The page clock runs only while playing, so a pause holds the current page for as long as it
  // lasts.
  if (m_replayState == REPLAY_PLAYING) {
    m_pageClock += ms;
    m_blinkClock += ms;
    if (m_lampLit && m_blinkClock > uint32_t(LAMP_LIT_MS)) {
      m_ledPlay->Show(false);
      m_blinkClock = 0;
      m_lampLit = false;
    } else if (!m_lampLit && m_blinkClock > uint32_t(LAMP_DARK_MS)) {
      m_ledPlay->Show(true);
      m_blinkClock = 0;
      m_lampLit = true;
    }
  }
}

// A length of 0 means the file has not been started: it plays from the beginning and its length is
// noted. Otherwise it resumes at the position StopNarration added up, and nothing plays once that
// position has reached the length.
void MissionDebriefing::StartNarration() {
  if (!SoundOn() || m_narrationFile.empty()) return;
  NarrationSound& sound = TheNarrationSound();
  if (sound.IsPlaying(m_narrationHandle)) sound.Stop(m_narrationHandle);
  if (m_narrationLength != 0) {
    if (m_narrationPlayed < m_narrationLength) {
      m_narrationHandle = sound.Play(m_narrationFile.c_str(), 127, 64, 1, m_narrationPlayed);
      m_narrationStart = timeGetTime();
    }
  } else {
    m_narrationHandle = sound.Play(m_narrationFile.c_str(), 127, 64, 1, 0);
    m_narrationStart = timeGetTime();
    m_narrationPlayed = 0;
    m_narrationLength = sound.Length(m_narrationHandle);
  }
}

void MissionDebriefing::StopNarration() {
  if (!SoundOn()) return;
  NarrationSound& sound = TheNarrationSound();
  if (!sound.IsPlaying(m_narrationHandle)) return;
  sound.Stop(m_narrationHandle);
  // Positions add up over several pauses: stopped after 4000 ms, resumed, and stopped again 2500
  // ms later, the next start is at 6500.
  m_narrationPlayed += int(timeGetTime() - m_narrationStart);
}

void MissionDebriefing::Pause() {
  ChangeState(REPLAY_PAUSED);
  StopNarration();
}

// Goes back to the win or loss block even from a secondary one, and resets mask and count so that
// the secondary blocks are walked again.
void MissionDebriefing::Rewind() {
  if (const DebriefData* block = PickBlock()) {
    SetBlock(block);
    m_narrationLength = 0;
    m_narrationPlayed = 0;
    m_secondaryMask = 1;
    m_secondaryCount = 0;
    ShowText(m_header + m_currentPage->GetText());
  }
  ChangeState(REPLAY_REWINDING);
  StartNarration();
}

// The list is hidden only if it is still the player's own salvage list. Clearing the pointer makes
// a second call harmless.
void MissionDebriefing::DetachSalvage() {
  if (m_salvageList && m_salvageList == &ThePlayer().Salvage()) m_salvageList->Hide();
  m_salvageList = nullptr;
}

intptr_t MissionDebriefing::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName())) return 0;
  const Gadget* sender = memo->GetGadget();
  if (!sender) return 0;
  const char* name = sender->GetName();
  if (StrICmp(name, "beg") == 0) {
    Rewind();
  } else if (StrICmp(name, "stop") == 0 || StrICmp(name, "load") == 0 || StrICmp(name, "save") == 0) {
    // Loading and saving only halt the replay here.
    Pause();
  } else if (StrICmp(name, "replay") == 0) {
    // Leaving goes in a fixed order: silence the narration, take the salvage list off the box, and
    // only then change the player's state and switch screens. Otherwise the list would change
    // while the box still shows it.
    Pause();
    DetachSalvage();
    // The mission is played again with the forces it was launched with.
    ThePlayer().RestoreLaunchState();
    Root()->GoToScreen(QuarnRoot::kBriefing);
  } else if (StrICmp(name, "play") == 0) {
    ChangeState(REPLAY_PLAYING);
    StartNarration();
  } else if (StrICmp(name, "exit") == 0) {
    Pause();
    DetachSalvage();
    ThePlayer().MoveSalvageToStorage();
    Root()->GoToScreen(QuarnRoot::kMissionControl);
  }
  return 0;
}

void MissionDebriefing::FillPerformanceTable() {
  Player& player = ThePlayer();
  // Starting from empty values keeps results of an earlier load out of cells whose keys are
  // missing this time.
  m_values = PerfValues();
  LineReader reader(player.GamePathFile(kResultFile).c_str());
  ReadPerfBlock(reader, &m_values);

  const FontType cellFont = FontType::FontTypeByName(kCellFont);
  const FontType headFont = FontType::FontTypeByName(kHeadFont);
  const int width = m_performance->GetClientWidth();
  m_performance->Clear();
  auto* head = new PerfLine("head");
  head->SetSize(width, 1);
  // The head line uses the same widths, 50, 25 and 25, as the rows below, which keeps the columns
  // in line.
  head->AddCell(cellFont, kWhite, kBlack, 1, 50, "");
  head->AddCell(headFont, kWhite, kBlack, 2, 25, "You");
  head->AddCell(headFont, kWhite, kBlack, 2, 25, "Squad");
  head->Layout();
  head->Show(true);
  m_performance->AddItem(head);
  for (int row = 0; row < PerfValues::ROWS; ++row) {
    auto* line = new PerfLine("testline");
    line->SetSize(width, 1);
    line->AddCell(cellFont, kWhite, kBlack, 2, 50, kRowLabels[row]);
    line->AddCell(cellFont, kWhite, kBlack, 2, 25, m_values.player[size_t(row)].c_str());
    line->AddCell(cellFont, kWhite, kBlack, 2, 25, m_values.squad[size_t(row)].c_str());
    line->Layout();
    line->Show(true);
    m_performance->AddItem(line);
  }
}
