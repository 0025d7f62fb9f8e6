// The mission debriefing, shown when the front end comes back from the mission program: it
// reads the mission result, says whether the mission was won, plays the narrated debriefing
// pages with a small transport (rewind, pause, play), lists the salvage and shows the
// performance table. Exit takes the salvage to the hub; replay flies the mission again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class DebriefData;
class DebriefPage;
class LineReader;
class ListBox;
class MapEvents;
class ModuleList;
class StaticTextGadget;

// The performance values of the result file's PERF block: row 0..8, player and squad column.
struct PerfValues {
  enum { ROWS = 9 };
  std::vector<std::string> player = std::vector<std::string>(ROWS);
  std::vector<std::string> squad = std::vector<std::string>(ROWS);
};

// Reads the block between "PERF_START" and "PERF_END" (or the end): each known key, in any
// case, puts its value text in its cell; other keys are ignored; a key without a value leaves
// its cell empty. Lines longer than 127 characters come in pieces.
void ReadPerfBlock(LineReader& reader, PerfValues* values);

class MissionDebriefing : public StaticBitmap {
 public:
  enum : int { REPLAY_NONE = 0, REPLAY_PAUSED = 1, REPLAY_PLAYING = 2, REPLAY_REWINDING = 5 };
  // The replay starts once the mean of the last frame times is below this.
  enum : int { SETTLED_FRAME_MS = 300, REWIND_MS = 500, LAMP_LIT_MS = 666, LAMP_DARK_MS = 333 };

  MissionDebriefing(const char* name, const char* background, bool transparent);
  ~MissionDebriefing() override;

  // Reads the result through the player, the events file's debriefing blocks and the
  // performance block, and fills the screen.
  void LoadResults();

  intptr_t HandleMemo(GadgetMemo* memo) override;
  void Tick(uint32_t ms) override;
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

  // For tests and the curious.
  int GetReplayState() const { return m_replayState; }
  bool IsSuccess() const { return m_success; }
  const DebriefPage* GetCurrentPage() const { return m_currentPage; }
  const DebriefData* GetCurrentBlock() const { return m_currentBlock; }
  uint32_t GetPageClock() const { return m_pageClock; }
  int GetNarrationPlayed() const { return m_narrationPlayed; }
  const PerfValues& GetPerfValues() const { return m_values; }
  // The still-playing report is written once per run; tests start the count again.
  static void ForgetPlayingReport() { s_playingReported = false; }

 private:
  void ChangeState(int state);
  // Picks the win or loss block and writes the header (and the missing-block text) into the
  // text; null when that block is missing or has no first page.
  const DebriefData* PickBlock();
  // Makes the block current from its first page.
  void SetBlock(const DebriefData* block);
  void Rewind();
  void Pause();
  void StartNarration();
  void StopNarration();
  void DetachSalvage();
  void FillPerformanceTable();
  void ShowText(const std::string& text);

  static constexpr char kClassName[] = "MissionDebriefing";
  static inline bool s_playingReported = false;

  int m_replayState = REPLAY_NONE;
  int m_previousState = REPLAY_NONE;
  std::unique_ptr<MapEvents> m_events;
  uint32_t m_screenClock = 0;
  uint32_t m_timerDue = 0;
  int m_timerState = 0;
  uint32_t m_blinkClock = 0;
  bool m_lampLit = false;
  int m_frameIndex = 0;
  int m_frameTimes[5] = {};
  int m_averageFrame = 0;
  bool m_started = false;
  std::string m_narrationFile;
  ModuleList* m_salvageList = nullptr;
  StaticTextGadget* m_text = nullptr;
  ListBox* m_salvageBox = nullptr;
  ListBox* m_performance = nullptr;
  Gadget* m_ledBeg = nullptr;
  Gadget* m_ledStop = nullptr;
  Gadget* m_ledPlay = nullptr;
  int m_narrationHandle = 0;
  bool m_success = false;
  uint32_t m_secondaryResult = 0;
  uint32_t m_secondaryMask = 1;
  int m_secondaryCount = 0;
  uint32_t m_pageClock = 0;
  const DebriefPage* m_currentPage = nullptr;
  const DebriefPage* m_nextPage = nullptr;
  int m_nextPageIndex = 2;
  const DebriefData* m_currentBlock = nullptr;
  int m_narrationPlayed = 0;
  uint32_t m_narrationStart = 0;
  int m_narrationLength = 0;
  std::string m_header;
  PerfValues m_values;
};
