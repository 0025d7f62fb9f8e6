// The sound module, as the mission program's start-up and shutdown use it.
#pragma once

// True when sound is off by request or the sound system started.
bool AudioStartup(bool enable, bool digitalMode, bool midiMode);
void AudioShutdown();
bool CDStop();
