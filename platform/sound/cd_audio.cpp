/*
 * Plays a disc built from WAV files held in memory: opening lays the tracks end to end on a
 * millisecond timeline, a play call turns a range on it into a track index and a frame position,
 * and MixInto moves that position on as the mixer pulls. Tracks, state and position are shared by
 * the calling and the mixing thread, so each public method takes the one non-recursive mutex and
 * must not call another public method while holding it.
 */
#include "platform/sound/cd_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/sound/ail.h"
#include "platform/win32/path.h"

namespace platform::sound {
namespace {

constexpr int kMaxTracks = 99;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  // fread returns 0 both at the end of the file and on an error; the error flag keeps a half-read
  // track from passing as a whole one.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Frames of a track that lie before a position in ms on the disc.
uint64_t FramesBefore(const WavData& wav, uint32_t trackStartMs, uint32_t discMs) {
  // The early return also keeps the unsigned subtraction below from wrapping. As an example of the
  // sum, 1500 ms into a 22050 Hz track is frame 33075.
  if (discMs <= trackStartMs) return 0;
  const uint64_t frames = uint64_t{discMs - trackStartMs} * static_cast<uint64_t>(wav.rate) / 1000;
  return std::min<uint64_t>(frames, wav.frameCount);
}

}  // namespace

bool CdAudio::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  tracks_.clear();
  uint32_t at = 0;
  for (int n = 1; n <= kMaxTracks; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "music/track%02d.wav", n);
    Track track;
    if (!ReadWholeFile(platform::HostPath(name), &track.image)) break;
    if (!ReadWav(track.image.data(), track.image.size(), &track.wav)) {
      std::fprintf(stderr, "CD audio: %s is not a PCM WAV file; the disc ends before it.\n", name);
      break;
    }
    track.startMs = at;
    track.endMs = at + track.wav.LengthMs();
    at = track.endMs;
    tracks_.push_back(std::move(track));
  }
  // The images moved with their vectors' buffers, so the sample pointers stay valid.
  state_ = kRedbookStopped;
  trayOpen_ = false;
  track_ = 0;
  position_ = 0;
  return !tracks_.empty();
}

int CdAudio::TrackCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return trayOpen_ ? 0 : static_cast<int>(tracks_.size());
}

bool CdAudio::TrackInfo(int track, uint32_t* startMs, uint32_t* endMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (trayOpen_ || track < 1 || track > static_cast<int>(tracks_.size())) return false;
  if (startMs) *startMs = tracks_[track - 1].startMs;
  if (endMs) *endMs = tracks_[track - 1].endMs;
  return true;
}

void CdAudio::Play(uint32_t startMs, uint32_t endMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (trayOpen_ || tracks_.empty()) return;
  endMs = std::min(endMs, tracks_.back().endMs);
  // The state is left alone, so an empty range does not interrupt a range that is already playing.
  if (startMs >= endMs) return;
  // A track's end is exclusive: with tracks at 0-3000 and 3000-5000 ms, a start of 3000 picks
  // index 1.
  size_t k = 0;
  while (k + 1 < tracks_.size() && startMs >= tracks_[k].endMs) ++k;
  track_ = k;
  position_ = FramesBefore(tracks_[k].wav, tracks_[k].startMs, startMs) << 32;
  endMs_ = endMs;
  state_ = kRedbookPlaying;
}

void CdAudio::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != kRedbookPlaying && state_ != kRedbookPaused) return;
  // The position stays where it was, so PositionMs still answers it, but Resume accepts only the
  // paused state.
  state_ = kRedbookStopped;
}

void CdAudio::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == kRedbookPlaying) state_ = kRedbookPaused;
}

void CdAudio::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == kRedbookPaused) state_ = kRedbookPlaying;
}

void CdAudio::Eject() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The tracks stay loaded behind the flag, so Retract brings the disc back, stopped, without
  // reading the files again.
  trayOpen_ = true;
  state_ = kRedbookStopped;
}

void CdAudio::Retract() {
  std::lock_guard<std::mutex> lock(mutex_);
  trayOpen_ = false;
}

int CdAudio::Status() {
  std::lock_guard<std::mutex> lock(mutex_);
  return trayOpen_ ? kRedbookTrayOpen : state_;
}

// The caller holds mutex_; locking it again here would deadlock.
uint32_t CdAudio::PositionMsLocked() const {
  if (tracks_.empty()) return 0;
  const Track& t = tracks_[track_];
  return t.startMs + static_cast<uint32_t>((position_ >> 32) * 1000 / static_cast<uint64_t>(t.wav.rate));
}

uint32_t CdAudio::PositionMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return PositionMsLocked();
}

int CdAudio::CurrentTrack() {
  std::lock_guard<std::mutex> lock(mutex_);
  return trayOpen_ || tracks_.empty() ? 0 : static_cast<int>(track_) + 1;
}

void CdAudio::SetVolume(int volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  volume_ = std::clamp(volume, 0, 127);
}

int CdAudio::Volume() {
  std::lock_guard<std::mutex> lock(mutex_);
  return volume_;
}

uint32_t CdAudio::Id() {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t id = 2166136261u;  // FNV-1a over the track count and frame counts
  auto mix = [&id](uint32_t v) {
    for (int i = 0; i < 4; ++i) id = (id ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
  };
  mix(static_cast<uint32_t>(tracks_.size()));
  for (const Track& t : tracks_) mix(t.wav.frameCount);
  return id;
}

// Mixer::Mix calls this with its own mutex held, so nothing here may call back into the mixer.
void CdAudio::MixInto(int32_t* acc, int frames, int outputRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Gains gains = GainsFor(volume_, 64);
  int done = 0;
  while (state_ == kRedbookPlaying && done < frames) {
    const Track& t = tracks_[track_];
    // The track as far as the end of the range asked for.
    WavData view = t.wav;
    // Shortening the frame count makes MixSample stop at the end of the range; if that lies in a
    // later track, the count stays that of the whole track.
    view.frameCount = static_cast<uint32_t>(FramesBefore(t.wav, t.startMs, endMs_));
    done += MixSample(view, position_, StepFor(view.rate, outputRate), gains, acc + done * 2, frames - done);
    if ((position_ >> 32) < view.frameCount) continue;
    // A shortened view means the range ends in this track. If it ends just where the next track
    // starts, the next pass can get a view of 0 frames and stop there.
    if (view.frameCount < t.wav.frameCount || track_ + 1 >= tracks_.size()) {
      position_ = uint64_t{view.frameCount} << 32;
      state_ = kRedbookStopped;
    } else {
      // The count of finished frames carries on, so the next track follows in the same buffer
      // without a gap.
      ++track_;
      position_ = 0;
    }
  }
}

}  // namespace platform::sound
