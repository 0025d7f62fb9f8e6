/*
 * Turns option words into a Recipe and a Recipe into 16-bit samples. ParseRecipe checks every
 * number against a range, and Synthesize relies on those ranges, for example for a nonzero rate
 * and start frequency. Synthesize then makes one value per frame, carrying phase, noise state and
 * filter state from frame to frame, shapes it with an envelope and repeats it for each channel.
 */
#include "tools/wavgen/synth.h"

#include <cmath>
#include <cstdlib>

namespace wavgen {
namespace {

// Accepts the text only if all of it is a number within lo..hi, so "12x" fails; *out is left alone
// on failure.
bool ToInt(const std::string& text, int lo, int hi, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ToDouble(const std::string& text, double lo, double hi, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Written as a negated range test so that NaN, which strtod can parse, is refused: every
  // comparison with it is false.
  if (text.empty() || *end || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

}  // namespace

// Fills a local recipe and copies it out only at the end, so a failure leaves *recipe as it was.
bool ParseRecipe(const std::vector<std::string>& tokens, Recipe* recipe, std::string* error) {
  Recipe r;
  if (tokens.size() < 2) {
    *error = "want KIND MS [options]";
    return false;
  }
  r.kind = tokens[0];
  if (r.kind != "tone" && r.kind != "noise" && r.kind != "sweep" && r.kind != "silence") {
    *error = "unknown kind '" + r.kind + "'";
    return false;
  }
  if (!ToInt(tokens[1], 1, 600000, &r.ms)) {
    *error = "bad length '" + tokens[1] + "' (1..600000 ms)";
    return false;
  }
  for (size_t i = 2; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "decay") {
      r.decay = true;
      continue;
    }
    const size_t eq = t.find('=');
    // Without '=', the key is the whole token and the value is empty, which both number parsers
    // refuse.
    const std::string key = t.substr(0, eq), value = eq == std::string::npos ? "" : t.substr(eq + 1);
    int seed = 0;
    bool ok = false;
    if (key == "freq") ok = ToDouble(value, 1, 20000, &r.freq);
    else if (key == "to") ok = ToDouble(value, 1, 20000, &r.to);
    else if (key == "volume") ok = ToInt(value, 0, 100, &r.volume);
    else if (key == "warble") ok = ToDouble(value, 0, 1000, &r.warble);
    else if (key == "seed") ok = ToInt(value, 0, 2147483647, &seed), r.seed = static_cast<uint32_t>(seed);
    else if (key == "rate") ok = ToInt(value, 1000, 192000, &r.format.rate);
    else if (key == "bits") ok = ToInt(value, 8, 16, &r.format.bits) && (r.format.bits == 8 || r.format.bits == 16);
    else if (key == "channels") ok = ToInt(value, 1, 2, &r.format.channels);
    // An unknown key lands here too, as no branch has set ok.
    if (!ok) {
      *error = "bad option '" + t + "'";
      return false;
    }
  }
  *recipe = r;
  return true;
}

std::vector<int16_t> Synthesize(const Recipe& r) {
  const int rate = r.format.rate;
  // The product needs 64 bits: 600000 ms at 192000 Hz is 115200000000 before the division. 500 ms
  // at 22050 Hz gives 11025 frames.
  const size_t frames = static_cast<size_t>(int64_t{r.ms} * rate / 1000);
  std::vector<int16_t> out;
  out.reserve(frames * static_cast<size_t>(r.format.channels));
  const double amplitude = 32767.0 * r.volume / 100.0;
  const double kTwoPi = 6.283185307179586;
  double phase = 0.0;
  uint32_t state = r.seed;
  double lowPassed = 0.0;
  // One-pole low-pass: the noise's corner frequency shapes rumbles from hisses.
  const double alpha = 1.0 - std::exp(-kTwoPi * r.freq / rate);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(frames);
    double v = 0.0;
    if (r.kind == "tone" || r.kind == "sweep") {
      // The sweep moves by equal ratios, not equal steps: from 200 to 800 Hz it passes 400 Hz
      // halfway.
      double f = r.kind == "sweep" ? r.freq * std::pow(r.to / r.freq, t) : r.freq;
      f += r.warble * std::sin(kTwoPi * 6.0 * static_cast<double>(i) / rate);
      // Adding up a step per frame keeps the wave continuous while f changes.
      phase += kTwoPi * f / rate;
      if (phase > kTwoPi) phase -= kTwoPi;
      v = std::sin(phase);
    } else if (r.kind == "noise") {
      state = state * 1664525u + 1013904223u;
      // The top 24 bits of the state map to -1.0 up to just below 1.0.
      const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
      lowPassed += alpha * (white - lowPassed);
      v = std::fmax(-1.0, std::fmin(1.0, lowPassed * 2.0));
    }
    // A 5 ms fade-in avoids a click; decay fades out over the whole sound.
    double envelope = std::fmin(1.0, static_cast<double>(i) / (rate * 0.005));
    if (r.decay) envelope *= 1.0 - t;
    // v and envelope stay within full scale, so the rounded value fits in int16_t.
    const auto s = static_cast<int16_t>(std::lround(v * amplitude * envelope));
    for (int c = 0; c < r.format.channels; ++c) out.push_back(s);
  }
  return out;
}

}  // namespace wavgen
