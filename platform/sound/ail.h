// The sound system's quick sample interface and its CD-audio interface, as the sound module
// calls them. Handles are plain integers, 0 meaning none; a call with handle 0 or an unknown
// handle does nothing and answers 0.
#pragma once
#include <cstdint>

using AilHandle = int32_t;

// Sample status values (AIL_quick_status).
constexpr int kAilDone = 2;
constexpr int kAilPlaying = 3;
constexpr int kAilStopped = 4;

// Starts the output: digital > 0 asks for sample output (MIDI is not offered; its argument is
// ignored), at `rate` Hz with `bits` 8 or 16 and 1 or 2 channels. 1 on success, 0 when the
// arguments are unusable or the audio device cannot be opened. A second start-up while running
// answers 1 and changes nothing.
int AIL_quick_startup(int digital, int midi, uint32_t rate, int bits, int channels);
// Unloads every sample and closes the output (CD audio keeps it while a drive is open).
void AIL_quick_shutdown();
// The digital driver of the quick interface (null while it is not started).
void AIL_quick_handles(void** digital);

// A sample over a WAV image in memory; the image must stay alive until the sample is unloaded.
// 0 when the quick interface is not started or the image is not a PCM WAV file it can play.
AilHandle AIL_quick_load_mem(const void* image, uint32_t size);
void AIL_quick_unload(AilHandle handle);
// Plays from the current position; loops 0 repeats until halted. 1 when started.
int AIL_quick_play(AilHandle handle, int loops);
void AIL_quick_halt(AilHandle handle);
int AIL_quick_status(AilHandle handle);
int32_t AIL_quick_ms_length(AilHandle handle);
int32_t AIL_quick_ms_position(AilHandle handle);
void AIL_quick_set_ms_position(AilHandle handle, int32_t ms);
// Volume and pan 0..127 (pan 64 the centre).
void AIL_quick_set_volume(AilHandle handle, int volume, int pan);
// Playback rate in frames per second.
void AIL_quick_set_speed(AilHandle handle, int rate);

// Background service call. Mixing runs on the audio device's own thread, so there is nothing
// left to do here.
void AIL_serve();

// CD audio. The "disc" is the numbered track files "music/track01.wav", "music/track02.wav", ...
// of the game directory (the current directory); positions are milliseconds from the start of
// the disc, the tracks laid end to end.
constexpr int kRedbookPlaying = 1;
constexpr int kRedbookPaused = 2;
constexpr int kRedbookStopped = 3;
constexpr int kRedbookTrayOpen = 4;

// A drive handle, or 0 when there is no music folder with at least track 1 (no drive), or no
// audio output can be opened.
AilHandle AIL_redbook_open(uint32_t drive);
void AIL_redbook_close(AilHandle drive);
void AIL_redbook_eject(AilHandle drive);
void AIL_redbook_retract(AilHandle drive);
uint32_t AIL_redbook_id(AilHandle drive);
int AIL_redbook_status(AilHandle drive);
int AIL_redbook_tracks(AilHandle drive);
void AIL_redbook_track_info(AilHandle drive, int track, uint32_t* startMs, uint32_t* endMs);
uint32_t AIL_redbook_position(AilHandle drive);
int AIL_redbook_track(AilHandle drive);
// Plays from start to end (ms on the disc); an empty or out-of-disc range plays nothing.
void AIL_redbook_play(AilHandle drive, uint32_t startMs, uint32_t endMs);
void AIL_redbook_stop(AilHandle drive);
void AIL_redbook_pause(AilHandle drive);
void AIL_redbook_resume(AilHandle drive);
void AIL_redbook_set_volume(AilHandle drive, int volume);
int AIL_redbook_volume(AilHandle drive);

namespace platform::sound {

// Tests: with manual mixing on, start-up opens no audio device and frames are mixed only by
// MixFrames, so the test decides how much time passes. Set it before start-up.
void SetManualMixing(bool on);
// Mixes the next frames of the open output (interleaved 16-bit stereo into `out`, which may be
// null). Returns the frames mixed: 0 when no output is open or the output has its own device.
int MixFrames(int16_t* out, int frames);
// The output rate, 0 when no output is open.
int OutputRate();

}  // namespace platform::sound
