// Game messages, the player's target, slew mode, the HUD re-creation and the death sequence.
#pragma once

// Adds the text to the message panel (cut at every character below 32).
void DisplayMessage(const char* text);
// The console word nuke: the local walker is destroyed and the mission ends.
void DeathSequence();
// Re-creates the HUD components for a screen size.
void ResetHudForScreen(int width, int height);

// The local player's current target id, -1 for none.
extern int PlayerTargetId;
// 1 while the player input moves the local walker directly.
extern int SlewMode;
