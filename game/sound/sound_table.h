// The mission's effect samples, played by number (0..90).
#pragma once

constexpr int kSoundCount = 91;

// Sample file names, indexed by sound number.
extern const char* const kSoundNames[kSoundCount];
