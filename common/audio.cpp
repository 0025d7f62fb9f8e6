#include "common/audio.h"

#include <cstddef>
#include <cstdlib>

#include "common/common_assert.h"
#include "platform/sound/ail.h"
#include "qpkapilib/qpkapi.h"

#if defined(COMMON_FRONT_END)
SoundMap* sound_map = nullptr;
#else
SoundMap sound_map;
#endif
// Never destroyed: sounds that static objects own are stopped in their destructors, which may run
// after this list's when a program exits without its orderly shutdown.
std::list<SoundHandle>& PlayingHandles = *new std::list<SoundHandle>;
SoundHandle SecondHandles[kSecondHandleSlots];
int CDHandle = 0;

namespace {

// Named by the assertion checks, which only the front end's build keeps.
[[maybe_unused]] constexpr const char* kUnit = "audio";

bool g_soundOn = false;
bool g_digitalMode = false;
bool g_midiMode = false;
bool g_midiSwitch = true;
int g_outputRate = 22050;
int g_outputBits = 16;
bool g_secondHandlesReady = false;
#if !defined(COMMON_FRONT_END)
bool g_startedBefore = false;  // the sound system was started earlier in this run
#endif

// The mission program passes every change of the playing list to its log, which prints nothing
// in that build; the front end logs nothing.
[[maybe_unused]] void LogHandleChange(const char*, long) {}

void AddPlayingHandle(SoundHandle handle) {
  PlayingHandles.push_back(handle);
#if !defined(COMMON_FRONT_END)
  LogHandleChange("Handle %ld added.\n", handle);
#endif
}

void RemovePlayingHandle(SoundHandle handle) {
  for (auto it = PlayingHandles.begin(); it != PlayingHandles.end(); ++it) {
    if (*it != handle) continue;
    PlayingHandles.erase(it);
#if !defined(COMMON_FRONT_END)
    LogHandleChange("Handle %ld erased.\n", handle);
#endif
    return;
  }
}

// Drops the handles that no longer play (nothing is unloaded here).
void PrunePlayingHandles() {
  for (auto it = PlayingHandles.begin(); it != PlayingHandles.end();) {
    if (IsSoundPlaying(*it)) {
      ++it;
      continue;
    }
#if !defined(COMMON_FRONT_END)
    LogHandleChange("Handle %ld erased.\n", *it);
#endif
    it = PlayingHandles.erase(it);
  }
}

// A new handle over a cached image for a second playing, in the first free slot; finished
// second playings are unloaded as the search passes them.
SoundHandle LoadSecondHandle(const void* image, int size) {
  if (!g_secondHandlesReady) {
    for (SoundHandle& slot : SecondHandles) slot = 0;
    g_secondHandlesReady = true;
  }
  for (SoundHandle& slot : SecondHandles) {
    if (slot != 0 && AIL_quick_status(slot) != kAilPlaying) {
      AIL_quick_unload(slot);
      slot = 0;
    }
    if (slot == 0) {
      slot = AIL_quick_load_mem(image, static_cast<uint32_t>(size));
      return slot;
    }
  }
  return 0;
}

SoundMap& TheSoundMap() {
#if defined(COMMON_FRONT_END)
  return *sound_map;
#else
  return sound_map;
#endif
}

}  // namespace

SoundEntry::SoundEntry(const std::string& entryName) : name(entryName) {
  image = QPKAPI::FLOAD(name.c_str(), &size);
  if (!image) return;
  handle = AIL_quick_load_mem(image, static_cast<uint32_t>(size));
  if (handle == 0) {
    std::free(image);
    image = nullptr;
  }
}

SoundEntry::~SoundEntry() { std::free(image); }

SoundHandle SoundEntry::GetPlayHandle() {
  if (!IsSoundPlaying(handle)) return handle;
  return LoadSecondHandle(image, size);
}

void SetAudioConfig(bool, bool midiSwitch, int rate, int bits, int) {
  g_midiSwitch = midiSwitch;
  g_outputRate = rate;
  g_outputBits = bits;
}

bool AudioStartup(bool enable, bool digitalMode, bool midiMode) {
  AudioShutdown();
  g_soundOn = enable;
  g_digitalMode = digitalMode;
  g_midiMode = midiMode;
#if defined(COMMON_FRONT_END)
  if (!sound_map) sound_map = new SoundMap;
#else
  // The mission program keeps its cache across a shutdown, but a sound system started again
  // knows none of the old handles: a second start-up begins with an empty cache, or every
  // cached sound would answer a handle that plays nothing.
  if (enable && g_startedBefore) {
    sound_map.clear();
    PlayingHandles.clear();
    for (SoundHandle& slot : SecondHandles) slot = 0;
  }
#endif
  if (!enable) return true;
  const int digital = g_digitalMode ? 2 : 1;
  const int midi = !g_midiSwitch ? 0 : (g_midiMode ? 2 : 1);
  if (AIL_quick_startup(digital, midi, static_cast<uint32_t>(g_outputRate), g_outputBits, 2) == 0) {
    g_soundOn = false;
    return false;
  }
#if !defined(COMMON_FRONT_END)
  g_startedBefore = true;
#endif
  return true;
}

void AudioShutdown() {
  if (!g_soundOn) return;
#if defined(COMMON_FRONT_END)
  // Every handle the module loaded, once: the entries' own and the second playings'.
  for (auto& [entryName, entry] : *sound_map) AIL_quick_unload(entry->handle);
  for (SoundHandle& slot : SecondHandles) {
    if (slot) AIL_quick_unload(slot);
    slot = 0;
  }
  PlayingHandles.clear();
  AIL_quick_shutdown();
  delete sound_map;
  sound_map = nullptr;
#else
  // The mission program starts sound once a run: its lists and cache stay until exit.
  AIL_quick_shutdown();
#endif
  g_soundOn = false;
}

void AudioServe() {
  if (g_soundOn) AIL_serve();
}

SoundEntry* FindOrLoadSound(const char* name) {
#if defined(COMMON_FRONT_END)
  COMMON_ASSERT(sound_map != NULL, kUnit);
  if (!sound_map) return nullptr;
#endif
  if (!name) return nullptr;
  SoundMap& map = TheSoundMap();
  auto it = map.find(name);
  if (it != map.end()) return it->second.get();
  auto entry = std::make_unique<SoundEntry>(name);
  if (!entry->image) return nullptr;  // not cached: a later call tries again
  return map.emplace(name, std::move(entry)).first->second.get();
}

SoundHandle PlaySound(const char* name, int volume, int pan, int loops, int msPosition) {
  if (!g_soundOn) return 0;
  PrunePlayingHandles();
  SoundEntry* entry = FindOrLoadSound(name);
  if (!entry) return 0;
  // A start at or past the end has nothing left to play (the sound system would start over).
  if (msPosition > 0 && msPosition >= GetSoundLength(entry->handle)) return 0;
  const SoundHandle handle = entry->GetPlayHandle();
  if (handle == 0) return 0;
  SetSoundVolume(handle, volume, pan);
  SetSoundPosition(handle, msPosition);
  AIL_quick_play(handle, loops);
  AddPlayingHandle(handle);
  return handle;
}

int32_t StopSound(SoundHandle handle) {
  if (!g_soundOn) return 0;
  PrunePlayingHandles();
  const int32_t position = GetSoundPosition(handle);
  AIL_quick_halt(handle);
  RemovePlayingHandle(handle);
  return position;
}

bool IsSoundPlaying(SoundHandle handle) {
  return g_soundOn && AIL_quick_status(handle) == kAilPlaying;
}

int32_t GetSoundLength(SoundHandle handle) { return g_soundOn ? AIL_quick_ms_length(handle) : 0; }

int32_t GetSoundPosition(SoundHandle handle) {
  return g_soundOn ? AIL_quick_ms_position(handle) : 0;
}

bool SetSoundVolume(SoundHandle handle, int volume, int pan) {
  if (!g_soundOn) return false;
  AIL_quick_set_volume(handle, volume, pan);
  return true;
}

void SetAllSoundVolumes(int volume, int pan) {
  if (!g_soundOn) return;
  PrunePlayingHandles();
  for (SoundHandle handle : PlayingHandles) AIL_quick_set_volume(handle, volume, pan);
}

bool SetSoundSpeed(SoundHandle handle, int rate) {
  if (!g_soundOn) return false;
  AIL_quick_set_speed(handle, rate);
  return true;
}

bool SetSoundPosition(SoundHandle handle, int ms) {
  if (!g_soundOn) return false;
  AIL_quick_set_ms_position(handle, ms);
  return true;
}

#if defined(COMMON_FRONT_END)
void GetDigitalDriver(void** driver) { AIL_quick_handles(driver); }
#endif

// CD audio ----------------------------------------------------------------------------------

bool CDOpen(int drive) {
  CDHandle = AIL_redbook_open(static_cast<uint32_t>(drive));
  return CDHandle != 0;
}

bool CDClose() {
  if (!CDHandle) return false;
  CDStop();
  AIL_redbook_close(CDHandle);
  CDHandle = 0;
  return true;
}

bool CDEject() {
  if (!CDHandle) return false;
  AIL_redbook_eject(CDHandle);
  return true;
}

bool CDRetract() {
  if (!CDHandle) return false;
  AIL_redbook_retract(CDHandle);
  return true;
}

uint32_t CDGetId() { return CDHandle ? AIL_redbook_id(CDHandle) : 0; }

int CDGetStatus() {
  if (!CDHandle) return 0;
  const int status = AIL_redbook_status(CDHandle);
  return status >= 1 && status <= 3 ? status : 0;
}

int CDGetTrackCount() { return CDHandle ? AIL_redbook_tracks(CDHandle) : 0; }

bool CDGetTrackInfo(int track, int* start, int* end) {
  if (!CDHandle) return false;
  if (track < 1 || track > CDGetTrackCount()) return false;
  uint32_t s = 0, e = 0;
  AIL_redbook_track_info(CDHandle, track, &s, &e);
  if (start) *start = static_cast<int>(s);
  if (end) *end = static_cast<int>(e);
  return true;
}

int CDGetPosition() { return CDHandle ? static_cast<int>(AIL_redbook_position(CDHandle)) : 0; }

int CDGetTrack() { return CDHandle ? AIL_redbook_track(CDHandle) : 0; }

bool CDPlay(int start, int end) {
  if (!CDHandle) return false;
  AIL_redbook_play(CDHandle, static_cast<uint32_t>(start), static_cast<uint32_t>(end));
  return true;
}

bool CDPlayTrack(int track) {
  int start = 0, end = 0;
  if (!CDGetTrackInfo(track, &start, &end)) return false;
  return CDPlay(start, end);
}

bool CDStop() {
  if (!CDHandle) return false;
  AIL_redbook_stop(CDHandle);
  return true;
}

bool CDPause() {
  if (!CDHandle) return false;
  AIL_redbook_pause(CDHandle);
  return true;
}

bool CDResume() {
  if (!CDHandle) return false;
  AIL_redbook_resume(CDHandle);
  return true;
}

bool CDSetVolume(int volume) {
  if (!CDHandle) return false;
  AIL_redbook_set_volume(CDHandle, volume);
  return true;
}

int CDGetVolume() { return CDHandle ? AIL_redbook_volume(CDHandle) : 0; }
