// Simple generated sounds: tones, noise and sweeps, each with an optional fade-out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wavgen/wav_writer.h"

namespace wavgen {

struct Recipe {
  std::string kind = "tone";  // tone | noise | sweep | silence
  int ms = 500;
  double freq = 440.0;  // tone frequency, sweep start, noise low-pass corner
  double to = 440.0;    // sweep end
  int volume = 80;      // percent of full scale
  bool decay = false;   // linear fade to silence over the length
  double warble = 0.0;  // vibrato depth in Hz (6 Hz rate), for voice-like tones
  uint32_t seed = 1;    // noise
  WavFormat format;
};

// Reads "KIND MS [key=value | decay]..." (keys: freq, to, volume, warble, seed, rate, bits,
// channels). False with a message for anything it does not understand.
bool ParseRecipe(const std::vector<std::string>& tokens, Recipe* recipe, std::string* error);

// The interleaved samples of a recipe (a stereo recipe has the same signal on both sides).
std::vector<int16_t> Synthesize(const Recipe& recipe);

}  // namespace wavgen
