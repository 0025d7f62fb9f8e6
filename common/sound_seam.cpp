// The sound module is not built yet: start-up reports failure, so sound stays off.
#include "common/sound_seam.h"

bool AudioStartup(bool enable, bool, bool) { return !enable; }
void AudioShutdown() {}
bool CDStop() { return true; }
