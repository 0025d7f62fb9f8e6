// The sound module: the only code that talks to the sound system. Sound files are read whole
// through the archive library and played by name; a sound asked for again while it still plays
// is heard twice, overlapping. Plus a thin layer over the sound system's CD audio.
//
// Built twice: for the front end (COMMON_FRONT_END: the cache lives from start-up to shutdown,
// checks on, GetDigitalDriver) and for the mission program (the cache lives for the whole run,
// shutdown only stops the sound system).
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

// A sound handle: the sound system's handle of a loaded sample, 0 meaning none.
using SoundHandle = int32_t;

// One cached sound file: the image read through the archive library (the sound system plays
// from it, so it lives as long as the entry) and the sample loaded from it.
class SoundEntry {
 public:
  // Reads the file and loads it; on failure the entry has no image (and is thrown away).
  explicit SoundEntry(const std::string& name);
  ~SoundEntry();
  SoundEntry(const SoundEntry&) = delete;
  SoundEntry& operator=(const SoundEntry&) = delete;

  // The entry's own handle when it is not playing, else a second handle over the same image
  // (0 when all second-handle slots are busy).
  SoundHandle GetPlayHandle();

  std::string name;
  void* image = nullptr;
  int size = 0;
  SoundHandle handle = 0;
};

constexpr int kSecondHandleSlots = 64;

// The module's process-wide state, visible for the tests. The cache owns its entries.
using SoundMap = std::map<std::string, std::unique_ptr<SoundEntry>>;
#if defined(COMMON_FRONT_END)
extern SoundMap* sound_map;
#else
extern SoundMap sound_map;
#endif
extern std::list<SoundHandle>& PlayingHandles;
extern SoundHandle SecondHandles[kSecondHandleSlots];
extern int CDHandle;

// True when sound is off by request or the sound system started; false when it failed.
bool AudioStartup(bool enable, bool digitalMode, bool midiMode);
void AudioShutdown();
void AudioServe();
// Start-up settings; the first and last arguments have no effect (output is always stereo).
void SetAudioConfig(bool enable, bool midiSwitch, int rate, int bits, int channels);

// volume 0..127, pan 0..127 (64 the centre), loops 1 once and 0 until stopped, msPosition where
// to start. The handle that plays, or 0.
SoundHandle PlaySound(const char* name, int volume, int pan, int loops, int msPosition);
// Halts the sound and returns the position (ms) it had reached.
int32_t StopSound(SoundHandle handle);
bool IsSoundPlaying(SoundHandle handle);
int32_t GetSoundLength(SoundHandle handle);
int32_t GetSoundPosition(SoundHandle handle);
bool SetSoundVolume(SoundHandle handle, int volume, int pan);
// Volume and pan of every started handle that still plays; the finished ones leave the list.
void SetAllSoundVolumes(int volume, int pan);
bool SetSoundSpeed(SoundHandle handle, int rate);
bool SetSoundPosition(SoundHandle handle, int ms);
// The cached entry, read and loaded on a miss; null when it cannot be loaded (not cached).
SoundEntry* FindOrLoadSound(const char* name);
#if defined(COMMON_FRONT_END)
void GetDigitalDriver(void** driver);
#endif

// CD audio; everything but CDOpen answers 0 or false while no drive is open.
bool CDOpen(int drive);
bool CDClose();
bool CDEject();
bool CDRetract();
uint32_t CDGetId();
// 1, 2 or 3 as the sound system reports it (playing, paused, stopped), else 0.
int CDGetStatus();
int CDGetTrackCount();
bool CDGetTrackInfo(int track, int* start, int* end);
int CDGetPosition();
int CDGetTrack();
bool CDPlay(int start, int end);
bool CDPlayTrack(int track);
bool CDStop();
bool CDPause();
bool CDResume();
bool CDSetVolume(int volume);
int CDGetVolume();
