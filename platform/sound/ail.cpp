#include "platform/sound/ail.h"

#include "platform/sdl/sdl_binding.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/cd_audio.h"
#include "platform/sound/mixer.h"

namespace {

using platform::sound::CdAudio;
using platform::sound::Mixer;

// The output is open while the quick interface runs or a CD drive is open; all its state is
// touched on the caller's thread only, except the mixer, which the device thread pulls from.
struct Output {
  std::unique_ptr<Mixer> mixer;
  SDL_AudioDeviceID device = 0;  // kept open, paused, while no mixer is made (see ReleaseOutput)
  uint32_t rate = 0;             // the device's format
  int bits = 16;
  int channels = 2;
  std::vector<int16_t> scratch;  // the device thread's stereo frames
};

// The interface's state lives until the process ends: objects destroyed at exit still stop
// their sounds through it, and the device thread may still run until then.
struct State {
  std::recursive_mutex mutex;
  bool manual = false;
  Output output;
  bool quickOn = false;
  std::unique_ptr<CdAudio> cd;
};
State& TheState() {
  static State* state = new State;
  return *state;
}
std::recursive_mutex& g_mutex = TheState().mutex;
bool& g_manual = TheState().manual;
Output& g_output = TheState().output;
bool& g_quickOn = TheState().quickOn;
std::unique_ptr<CdAudio>& g_cd = TheState().cd;
constexpr AilHandle kDriveHandle = 1;

// The device that runs, for the exit handler, which takes no lock.
std::atomic<SDL_AudioDeviceID> g_running{0};

// At exit the device stops pulling before static objects go: the samples play from sound
// images their owners free then. Pausing waits only for a pull in progress.
void PauseAtExit() {
  if (const SDL_AudioDeviceID device = g_running.exchange(0)) SDL_PauseAudioDevice(device, 1);
}

// The device thread: mix stereo frames, then give them the device's format.
void Pull(void* userdata, Uint8* stream, int length) {
  Output* out = static_cast<Output*>(userdata);
  const int bytesPerFrame = out->channels * out->bits / 8;
  const int frames = length / bytesPerFrame;
  out->scratch.resize(static_cast<size_t>(frames) * 2);
  out->mixer->Mix(out->scratch.data(), frames);
  for (int i = 0; i < frames; ++i) {
    const int left = out->scratch[i * 2], right = out->scratch[i * 2 + 1];
    const int values[2] = {out->channels == 2 ? left : (left + right) / 2, right};
    for (int c = 0; c < out->channels; ++c) {
      if (out->bits == 8) {
        stream[i * out->channels + c] = static_cast<Uint8>((values[c] >> 8) + 128);
      } else {
        const int16_t v = static_cast<int16_t>(values[c]);
        std::memcpy(stream + (i * out->channels + c) * 2, &v, 2);
      }
    }
  }
}

void CloseDevice() {
  g_running = 0;
  SDL_CloseAudioDevice(g_output.device);  // waits for the device thread's next wake-up
  g_output.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool OpenOutput(uint32_t rate, int bits, int channels) {
  if (g_output.mixer) return true;
  if (rate == 0 || rate > 192000 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return false;
  const bool reuse = g_output.device && !g_manual && g_output.rate == rate && g_output.bits == bits &&
                     g_output.channels == channels;
  if (g_output.device && !reuse) CloseDevice();
  g_output.mixer = std::make_unique<Mixer>(static_cast<int>(rate));
  g_output.rate = rate;
  g_output.bits = bits;
  g_output.channels = channels;
  if (g_manual) return true;
  if (reuse) {
    SDL_PauseAudioDevice(g_output.device, 0);
    g_running = g_output.device;
    return true;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals keep their default action
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    g_output.mixer.reset();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = Pull;
  want.userdata = &g_output;
  SDL_AudioSpec have{};
  g_output.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_output.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_output.mixer.reset();
    return false;
  }
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(PauseAtExit); });
  SDL_PauseAudioDevice(g_output.device, 0);
  g_running = g_output.device;
  return true;
}

// Drops the mixer once neither the quick interface nor a CD drive needs it. The device is only
// paused, for the next start at its format: closing it waits for the device thread's next
// wake-up, a buffer's time (the end of every mission took a tenth of a second or more for it).
void ReleaseOutput() {
  if (g_quickOn || g_cd || !g_output.mixer) return;
  if (g_output.device) {
    g_running = 0;
    SDL_PauseAudioDevice(g_output.device, 1);  // returns once no pull runs; none starts after
  }
  g_output.mixer.reset();
}

Mixer* QuickMixer() { return g_quickOn ? g_output.mixer.get() : nullptr; }

CdAudio* Drive(AilHandle drive) { return drive == kDriveHandle ? g_cd.get() : nullptr; }

}  // namespace

int AIL_quick_startup(int digital, int, uint32_t rate, int bits, int channels) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_quickOn) return 1;
  if (digital <= 0 || !OpenOutput(rate, bits, channels)) return 0;
  g_quickOn = true;
  return 1;
}

void AIL_quick_shutdown() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_quickOn) return;
  g_output.mixer->UnloadAll();
  g_quickOn = false;
  ReleaseOutput();
}

void AIL_quick_handles(void** digital) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (digital) *digital = QuickMixer();
}

AilHandle AIL_quick_load_mem(const void* image, uint32_t size) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Mixer* mixer = QuickMixer();
  platform::sound::WavData wav;
  if (!mixer || !platform::sound::ReadWav(image, size, &wav)) return 0;
  return mixer->Load(wav);
}

void AIL_quick_unload(AilHandle handle) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (Mixer* mixer = QuickMixer()) mixer->Unload(handle);
}

int AIL_quick_play(AilHandle handle, int loops) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Mixer* mixer = QuickMixer();
  return mixer && mixer->Play(handle, loops) ? 1 : 0;
}

void AIL_quick_halt(AilHandle handle) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (Mixer* mixer = QuickMixer()) mixer->Halt(handle);
}

int AIL_quick_status(AilHandle handle) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Mixer* mixer = QuickMixer();
  return mixer ? mixer->Status(handle) : 0;
}

int32_t AIL_quick_ms_length(AilHandle handle) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Mixer* mixer = QuickMixer();
  return mixer ? mixer->LengthMs(handle) : 0;
}

int32_t AIL_quick_ms_position(AilHandle handle) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Mixer* mixer = QuickMixer();
  return mixer ? mixer->PositionMs(handle) : 0;
}

void AIL_quick_set_ms_position(AilHandle handle, int32_t ms) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (Mixer* mixer = QuickMixer()) mixer->SetPositionMs(handle, ms);
}

void AIL_quick_set_volume(AilHandle handle, int volume, int pan) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (Mixer* mixer = QuickMixer()) mixer->SetVolume(handle, volume, pan);
}

void AIL_quick_set_speed(AilHandle handle, int rate) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (Mixer* mixer = QuickMixer()) mixer->SetRate(handle, rate);
}

void AIL_serve() {}

AilHandle AIL_redbook_open(uint32_t) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_cd) return kDriveHandle;
  auto cd = std::make_unique<CdAudio>();
  if (!cd->Open()) return 0;
  if (!OpenOutput(22050, 16, 2)) return 0;
  g_cd = std::move(cd);
  g_output.mixer->SetSource(g_cd.get());
  return kDriveHandle;
}

void AIL_redbook_close(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!Drive(drive)) return;
  g_output.mixer->SetSource(nullptr);
  g_cd.reset();
  ReleaseOutput();
}

void AIL_redbook_eject(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->Eject();
}

void AIL_redbook_retract(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->Retract();
}

uint32_t AIL_redbook_id(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  return cd ? cd->Id() : 0;
}

int AIL_redbook_status(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  return cd ? cd->Status() : 0;
}

int AIL_redbook_tracks(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  return cd ? cd->TrackCount() : 0;
}

void AIL_redbook_track_info(AilHandle drive, int track, uint32_t* startMs, uint32_t* endMs) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  if (!cd || !cd->TrackInfo(track, startMs, endMs)) {
    if (startMs) *startMs = 0;
    if (endMs) *endMs = 0;
  }
}

uint32_t AIL_redbook_position(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  return cd ? cd->PositionMs() : 0;
}

int AIL_redbook_track(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  return cd ? cd->CurrentTrack() : 0;
}

void AIL_redbook_play(AilHandle drive, uint32_t startMs, uint32_t endMs) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->Play(startMs, endMs);
}

void AIL_redbook_stop(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->Stop();
}

void AIL_redbook_pause(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->Pause();
}

void AIL_redbook_resume(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->Resume();
}

void AIL_redbook_set_volume(AilHandle drive, int volume) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (CdAudio* cd = Drive(drive)) cd->SetVolume(volume);
}

int AIL_redbook_volume(AilHandle drive) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CdAudio* cd = Drive(drive);
  return cd ? cd->Volume() : 0;
}

namespace platform::sound {

void SetManualMixing(bool on) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_manual = on;
}

int MixFrames(int16_t* out, int frames) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!g_output.mixer || g_output.device || frames <= 0) return 0;
  g_output.mixer->Mix(out, frames);
  return frames;
}

int OutputRate() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_output.mixer ? g_output.mixer->outputRate() : 0;
}

}  // namespace platform::sound
