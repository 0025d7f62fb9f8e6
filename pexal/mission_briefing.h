// The mission briefing screen: plays the mission's events file as a timed show (narration, text
// pages, symbols on the zoom-pan map) under a tape-recorder transport with lamps, and leads to
// the options, the arming screen, load and save, mission control or the mission's launch.
#pragma once
#include <cstdint>
#include <string>

#include "DazeVezuv/static_bitmap.h"
#include "common/audio.h"

class MapEvent;
class MapEvents;
struct MapEventCommand;
class PagingTextGadget;
class Symbol;
class SymbolContainer;
class ZoomPanBitmap;

class MissionBriefing : public StaticBitmap {
 public:
  enum Transport { kNone = 0, kStopped = 1, kPlaying = 2, kRewinding = 5 };
  static constexpr uint32_t kRewindMs = 500;
  static constexpr uint32_t kLampOnMs = 667;
  static constexpr uint32_t kLampOffMs = 333;
  static constexpr int kAutoStartBelowMs = 300;
  static constexpr int kFrameRing = 5;

  MissionBriefing(const char* name, const char* background, bool transparent);
  ~MissionBriefing() override;

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  void Tick(uint32_t ms) override;
  intptr_t HandleMemo(GadgetMemo* memo) override;

  // Loads the player's events file; from mission control or the mission list the show starts
  // by itself once the frame rate has settled, else it waits stopped.
  void Start(int previousState);

  int StartedFrom() const { return m_startedFrom; }
  int GetTransportState() const { return m_transport; }
  uint32_t GetPlaybackTime() const { return m_playbackTime; }
  uint32_t GetScreenTime() const { return m_screenTime; }
  bool IsStarted() const { return m_started; }
  bool IsAutoStart() const { return m_autoStart; }
  int GetAverageFrameTime() const { return m_averageFrameTime; }
  int GetNarrationPosition() const { return m_narrationPosition; }
  int GetNarrationLength() const { return m_narrationLength; }
  SoundHandle GetNarrationHandle() const { return m_narrationHandle; }
  const MapEvent* GetCurrentEvent() const { return m_currentEvent; }
  MapEvents* GetEvents() const { return m_events; }
  ZoomPanBitmap* GetMap() const { return m_map; }
  PagingTextGadget* GetText() const { return m_text; }
  // The container of the named symbol on the map, or null.
  SymbolContainer* FindSymbol(const char* name) const;

 private:
  void SetTransportState(int state);
  void StartNarration();
  void PauseNarration();
  bool NarrationEnded() const;
  void ResetEvents();
  void DestroySymbols();
  void Stop();
  void Play();
  void Rewind();
  void LaunchMission();
  void RunCommand(const MapEventCommand& c, int duration);
  void AddSymbol(const char* name, Symbol* symbol);
  void ShowLamp(Gadget* lamp, bool on);

  static constexpr char kClassName[] = "MISSIONBRIEFING";

  ZoomPanBitmap* m_map = nullptr;
  PagingTextGadget* m_text = nullptr;
  Gadget* m_ledBeg = nullptr;
  Gadget* m_ledStop = nullptr;
  Gadget* m_ledPlay = nullptr;
  MapEvents* m_events = nullptr;
  MapEvent* m_currentEvent = nullptr;
  int m_transport = kNone;
  int m_previousTransport = kNone;
  uint32_t m_screenTime = 0;
  uint32_t m_playbackTime = 0;
  uint32_t m_switchTime = 0;
  int m_deferredState = kNone;
  uint32_t m_lampTime = 0;
  bool m_lampLit = false;
  int m_frameTimes[kFrameRing] = {};
  int m_frameIndex = 0;
  int m_averageFrameTime = 0;
  bool m_started = false;
  bool m_autoStart = false;
  int m_startedFrom = 0;
  std::string m_narrationFile;
  SoundHandle m_narrationHandle = 0;
  uint32_t m_narrationStartedAt = 0;
  int m_narrationPosition = 0;
  int m_narrationLength = 0;
  bool m_narrationPlayable = false;  // the narration was started and has a length
};
