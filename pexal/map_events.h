// The mission events file: the briefing's text pages, narration, map picture, named paths over
// the map and timed events whose commands drive the map symbols; and the debriefing blocks
// (a narration and timed text pages for each way a mission can end). The whole file is read
// once into memory; every error in it is fatal and names its line.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DazeVezuv/gad_types.h"

class LineReader;

// A named polyline in map-image pixels.
class MapPath {
 public:
  explicit MapPath(const char* label) : m_label(label) {}
  const char* GetLabel() const { return m_label.c_str(); }
  int GetNumPoints() const { return static_cast<int>(m_points.size()); }
  // Point i; (-1, -1) past the end (or before the start).
  GadPoint GetPoint(int i) const;
  void AddPoint(int x, int y) { m_points.push_back(GadPoint{x, y}); }

 private:
  std::string m_label;
  std::vector<GadPoint> m_points;
};

// One command line of an event. Absent strings are empty optionals (null through the getters).
struct MapEventCommand {
  enum Type {
    ADD = 1,
    ZOOM = 2,
    PLAY = 3,
    TRACK = 4,
    HIGHLIGHT = 5,
    DELETE = 6,
    NEXTPAGE = 7,
    FOLLOW = 8,
    BREAKOFF = 9,
    BLINKON = 10,
    BLINKOFF = 11,
    SETFONT = 12,
  };

  int type = 0;
  // a, b: position (ADD AT, ZOOM, HIGHLIGHT; ADD LEADER negated), or blink on and off times;
  // c: start radius of HIGHLIGHT; d: angle of ADD, final radius of HIGHLIGHT.
  GadRect rect{0, 0, 0, 0};
  std::optional<std::string> icon;       // ADD: icon word; PLAY: sound
  std::optional<std::string> name;       // symbol name
  std::optional<std::string> otherName;  // path, leader, HIGHLIGHT destination, SETFONT word
  int scale = 0;                         // ZOOM: percent after AT
  bool hasScale = false;                 // ZOOM: an AT was given (without it the scale stays)
  GadColor color;
  uint8_t flag = 0;     // ADD TRACK and TRACK: pan with the symbol; DELETE: explode
  bool leader = false;  // ADD ... LEADER form (a leader at (0, 0) stays a leader)
  std::optional<std::string> text;  // ADD: text of a TEXT or WAYPOINT symbol
  int line = 0;                     // line of the file, for errors found after reading

  static const char* Get(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }
  const char* GetIcon() const { return Get(icon); }
  const char* GetName() const { return Get(name); }
  const char* GetOtherName() const { return Get(otherName); }
  const char* GetText() const { return Get(text); }
};

// A timed group of commands.
class MapEvent {
 public:
  MapEvent(int startTime, int duration) : m_startTime(startTime), m_duration(duration) {}
  int GetStartTime() const { return m_startTime; }
  int GetDuration() const { return m_duration; }
  int GetNumCommands() const { return static_cast<int>(m_commands.size()); }
  // Command i, null out of range.
  const MapEventCommand* GetCommand(int i) const {
    return i >= 0 && i < GetNumCommands() ? m_commands[static_cast<size_t>(i)].get() : nullptr;
  }
  // Sets the cursor to the first command and returns it (null when there is none).
  MapEventCommand* FirstCommand();
  // Advances the cursor; null past the end.
  MapEventCommand* NextCommand();
  void AddCommand(std::unique_ptr<MapEventCommand> c) { m_commands.push_back(std::move(c)); }

 private:
  int m_startTime;
  int m_duration;
  std::vector<std::unique_ptr<MapEventCommand>> m_commands;
  size_t m_cursor = 0;
};

// A timed text page of a debriefing block.
class DebriefPage {
 public:
  DebriefPage(int startTime, int duration) : StartTime(startTime), Duration(duration) {}
  int GetStartTime() const { return StartTime; }
  int GetDuration() const { return Duration; }
  const char* GetText() const { return m_text.c_str(); }
  void SetText(std::string text) { m_text = std::move(text); }

  int StartTime;
  int Duration;

 private:
  std::string m_text;
};

// One debriefing block: its narration and its pages.
class DebriefData {
 public:
  explicit DebriefData(const char* waveFile) : WaveFile(waveFile) {}
  const char* GetWaveFile() const { return WaveFile.c_str(); }
  int GetNumPages() const { return static_cast<int>(m_pages.size()); }
  // Page i, null out of range.
  DebriefPage* GetPage(int i) const;
  void AddPage(std::unique_ptr<DebriefPage> p) { m_pages.push_back(std::move(p)); }

  std::string WaveFile;

 private:
  std::vector<std::unique_ptr<DebriefPage>> m_pages;
};

class MapEvents {
 public:
  MapEvents();
  ~MapEvents();
  MapEvents(const MapEvents&) = delete;
  MapEvents& operator=(const MapEvents&) = delete;

  // Reads the whole file and sorts the events by start time. A file that cannot be loaded, and
  // every error in it, is fatal (GameApp::FatalError) naming the file or the line.
  bool Load(const char* fileName);

  int GetNumPages() const { return static_cast<int>(m_pageTexts.size()); }
  // Page i (empty out of range).
  const char* GetPageText(int i) const;
  const char* GetSoundFile() const { return m_soundFile.c_str(); }
  const char* GetMapFile() const { return m_mapFile.c_str(); }

  int GetNumEvents() const { return static_cast<int>(m_events.size()); }
  // Sets the cursor to the first event and returns it (null when there is none).
  MapEvent* FirstEvent();
  // Advances the cursor; null past the end.
  MapEvent* NextEvent();

  // The path with this label (without regard to case), or null; two such paths are fatal.
  MapPath* FindPath(const char* label) const;
  int GetNumPaths() const { return static_cast<int>(m_paths.size()); }

  // Debriefing block i, null out of range.
  DebriefData* GetDebriefData(int i) const;
  int GetNumDebriefData() const { return static_cast<int>(m_debriefs.size()); }
  // Writes the debriefing blocks to the debugger output.
  void DumpDebriefData() const;

  // "m:s" (seconds may have a fraction) or ":s" to milliseconds, truncated toward zero and
  // saturated to the int range; null or empty is 0; no colon is fatal naming the line.
  int ParseTime(const char* text) const;

 private:
  void ParseLine(char* line);
  void ParseTopLevel(char* line);
  void ParsePath(char* line);
  void ParseEventLine(char* line);
  void ParseBriefingText(char* line);
  void ParseDebriefing(char* line);
  void ParseDebriefPage(char* line);
  void CheckPaths() const;

  int m_state = 0;
  std::vector<std::string> m_pageTexts;
  std::string m_soundFile;
  std::string m_mapFile;
  std::unique_ptr<LineReader> m_reader;
  std::vector<std::unique_ptr<MapEvent>> m_events;
  size_t m_eventCursor = 0;
  std::vector<std::unique_ptr<MapPath>> m_paths;
  int m_pageCount = 0;
  int m_lineNumber = 0;
  MapPath* m_currentPath = nullptr;
  MapEvent* m_currentEvent = nullptr;
  std::vector<std::unique_ptr<DebriefData>> m_debriefs;
  DebriefPage* m_currentPage = nullptr;
  DebriefData* m_currentBlock = nullptr;
};
