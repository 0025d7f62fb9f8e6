// The HUD's components re-created and laid out for a screen size.
#pragma once

// After a display-mode change: every component re-created with its refresh period, then laid
// out; the first call right after start is skipped.
void ResetHudForScreen(int width, int height);
// Lays out all thirteen panels for the screen size.
void LayoutHud(int width, int height);
