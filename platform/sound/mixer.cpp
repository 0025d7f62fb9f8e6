/*
 * Mixes the loaded samples and one optional extra source into 16-bit stereo. Each sample keeps a
 * 32.32 position in its own frames; Mix derives a step and two gains from its settings, MixSample
 * adds the resampled frames to a 32-bit accumulator, the source adds its own, and the sum is
 * clipped once at the end. Control calls and Mix may come from different threads and share the
 * samples, the source and the accumulator under one mutex.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace platform::sound {
namespace {

int Clamp127(int v) { return std::clamp(v, 0, 127); }

int16_t Saturate(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

// A gain of 32768 is unity. Panning only lowers the opposite side: volume 127 with pan 96 gives
// left 32768 * 31 / 63 = 16123 and right 32768. The divisors differ because there are 64 steps
// left of the centre and 63 right of it.
Gains GainsFor(int volume, int pan) {
  const int64_t v = Clamp127(volume);
  const int64_t p = Clamp127(pan);
  // Unity gain scaled by volume / 127, then the balance factor of each side.
  const int64_t leftNum = p <= 64 ? 1 : 127 - p, leftDen = p <= 64 ? 1 : 63;
  const int64_t rightNum = p >= 64 ? 1 : p, rightDen = p >= 64 ? 1 : 64;
  return {static_cast<int32_t>(v * 32768 * leftNum / (127 * leftDen)),
          static_cast<int32_t>(v * 32768 * rightNum / (127 * rightDen))};
}

uint64_t StepFor(int sourceRate, int outputRate) {
  if (sourceRate <= 0 || outputRate <= 0) return 0;
  // Rounded up, so that n output frames never fall short of the source frames they stand for
  // (a range of whole milliseconds ends on the frame it should).
  const uint64_t out = static_cast<uint64_t>(outputRate);
  // For 1 Hz to 3 Hz this gives 1431655766, and three steps just pass one whole frame; rounded
  // down they would end one unit short of it.
  return ((static_cast<uint64_t>(sourceRate) << 32) + out - 1) / out;
}

// Adds to what acc already holds and returns fewer than `frames` when the data ends first. The
// position may then lie past the end by less than one step.
int MixSample(const WavData& wav, uint64_t& position, uint64_t step, Gains gains, int32_t* acc,
              int frames) {
  const uint64_t end = static_cast<uint64_t>(wav.frameCount) << 32;
  int written = 0;
  while (written < frames && position < end && step > 0) {
    const uint32_t index = static_cast<uint32_t>(position >> 32);
    // The upper 16 bits of the fraction weigh the two neighbours: at position 10.25 this is 16384,
    // so values 100 and 200 give 125.
    const int64_t frac = static_cast<int64_t>((position >> 16) & 0xFFFF);
    // The last frame is its own neighbour, which keeps the read inside the data.
    const uint32_t next = index + 1 < wav.frameCount ? index + 1 : index;
    for (int c = 0; c < 2; ++c) {
      const int64_t a = wav.Value(index, c);
      const int64_t b = wav.Value(next, c);
      const int64_t s = a + (((b - a) * frac) >> 16);
      acc[written * 2 + c] += static_cast<int32_t>((s * (c == 0 ? gains.left : gains.right)) >> 15);
    }
    position += step;
    ++written;
  }
  return written;
}

Mixer::Mixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 22050) {}

// The caller holds mutex_ for as long as it uses the pointer, since Unload may erase the entry
// afterwards.
Mixer::Sample* Mixer::Find(int32_t handle) {
  auto it = samples_.find(handle);
  return it == samples_.end() ? nullptr : &it->second;
}

int32_t Mixer::Load(const WavData& wav) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handles count up process-wide; after a wrap, 0 and handles still in use are skipped.
  static std::atomic<uint32_t> nextHandle{1};
  // The counter outlives a mixer, so until it wraps a stale handle finds nothing in the next mixer
  // rather than another sample.
  int32_t handle;
  do {
    handle = static_cast<int32_t>(nextHandle.fetch_add(1) & 0x7FFFFFFF);
  } while (handle == 0 || samples_.count(handle));
  Sample& s = samples_[handle];
  s.wav = wav;
  s.rate = wav.rate;
  return handle;
}

bool Mixer::Unload(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Mix holds the same mutex, so once this returns no mixing pass still reads the sample's data.
  return samples_.erase(handle) != 0;
}

void Mixer::UnloadAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  samples_.clear();
}

bool Mixer::Play(int32_t handle, int loops) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  if (!s) return false;
  // A finished sample starts over, while a halted one goes on from where it stopped.
  if ((s->position >> 32) >= s->wav.frameCount) s->position = 0;
  s->loopsLeft = loops < 0 ? 1 : loops;
  // An empty sample is done at once; playing it endlessly would keep the loop in Mix from ever
  // moving on.
  s->status = s->wav.frameCount > 0 ? kStatusPlaying : kStatusDone;
  return true;
}

bool Mixer::Halt(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  if (!s) return false;
  if (s->status == kStatusPlaying) s->status = kStatusStopped;
  return true;
}

int Mixer::Status(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  return s ? s->status : kStatusUnknown;
}

int32_t Mixer::LengthMs(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  return s ? static_cast<int32_t>(s->wav.LengthMs()) : 0;
}

int32_t Mixer::PositionMs(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  if (!s || s->wav.rate <= 0) return 0;
  const uint64_t frame = std::min<uint64_t>(s->position >> 32, s->wav.frameCount);
  return static_cast<int32_t>(frame * 1000 / static_cast<uint64_t>(s->wav.rate));
}

bool Mixer::SetPositionMs(int32_t handle, int32_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  if (!s) return false;
  const uint64_t frame = static_cast<uint64_t>(std::max(ms, 0)) * static_cast<uint64_t>(s->wav.rate) / 1000;
  s->position = std::min<uint64_t>(frame, s->wav.frameCount) << 32;
  return true;
}

bool Mixer::SetVolume(int32_t handle, int volume, int pan) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  if (!s) return false;
  s->volume = Clamp127(volume);
  s->pan = Clamp127(pan);
  return true;
}

bool Mixer::SetRate(int32_t handle, int rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  Sample* s = Find(handle);
  if (!s || rate <= 0) return false;
  // Only the playback step changes; lengths and positions in ms still count at the WAV's own rate.
  s->rate = rate;
  return true;
}

size_t Mixer::SampleCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_.size();
}

void Mixer::SetSource(MixSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The pointer is borrowed. Clearing it waits for a running Mix, so the source can be destroyed
  // afterwards.
  source_ = source;
}

void Mixer::Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  acc_.assign(static_cast<size_t>(frames) * 2, 0);
  for (auto& [handle, s] : samples_) {
    if (s.status != kStatusPlaying) continue;
    const uint64_t step = StepFor(s.rate, outputRate_);
    const Gains gains = GainsFor(s.volume, s.pan);
    int done = 0;
    while (done < frames) {
      done += MixSample(s.wav, s.position, step, gains, acc_.data() + done * 2, frames - done);
      if ((s.position >> 32) < s.wav.frameCount) continue;
      // The end of the data: another pass, or the sample is done (it keeps its end position).
      if (s.loopsLeft == 1) {
        s.status = kStatusDone;
        s.position = static_cast<uint64_t>(s.wav.frameCount) << 32;
        break;
      }
      // A count of 0 is never lowered and never becomes 1, so it repeats until halted.
      if (s.loopsLeft > 1) --s.loopsLeft;
      // Subtracting the length keeps the overshoot, so the loop stays in time: a 100-frame sample
      // that reached 100.5 goes on at 0.5.
      s.position -= static_cast<uint64_t>(s.wav.frameCount) << 32;
    }
  }
  if (source_) source_->MixInto(acc_.data(), frames, outputRate_);
  // Without a buffer the positions and states have still moved on.
  if (!out) return;
  // Clipping waits for the full sum: 30000 + 30000 - 40000 comes out as 20000, where clipping
  // after each addition would give -7233.
  for (size_t i = 0; i < acc_.size(); ++i) out[i] = Saturate(acc_[i]);
}

}  // namespace platform::sound
