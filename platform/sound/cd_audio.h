// CD audio from track files: "music/track01.wav", "music/track02.wav", ... of the current
// directory, laid end to end as one disc. Mixed into the output after the samples.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/wav_reader.h"

namespace platform::sound {

class CdAudio : public MixSource {
 public:
  // Reads the consecutive track files from track01 on (at most 99); false when there is none.
  bool Open();

  int TrackCount();
  // Start and end of a track (1-based) in ms on the disc; false for a track not on the disc.
  bool TrackInfo(int track, uint32_t* startMs, uint32_t* endMs);
  void Play(uint32_t startMs, uint32_t endMs);
  void Stop();
  void Pause();
  void Resume();
  void Eject();
  void Retract();
  // kRedbookPlaying, kRedbookPaused, kRedbookStopped or kRedbookTrayOpen.
  int Status();
  uint32_t PositionMs();
  // The track under the play position (1-based; 0 with an open tray).
  int CurrentTrack();
  void SetVolume(int volume);
  int Volume();
  // A number made from the track lengths, the same for the same set of files.
  uint32_t Id();

  void MixInto(int32_t* acc, int frames, int outputRate) override;

 private:
  struct Track {
    std::vector<uint8_t> image;
    WavData wav;
    uint32_t startMs = 0;
    uint32_t endMs = 0;
  };
  uint32_t PositionMsLocked() const;

  std::mutex mutex_;
  std::vector<Track> tracks_;
  int state_ = 3;          // kRedbookStopped
  bool trayOpen_ = false;
  size_t track_ = 0;       // index of the track under the play position
  uint64_t position_ = 0;  // 32.32 frames into that track
  uint32_t endMs_ = 0;
  int volume_ = 127;
};

}  // namespace platform::sound
