// Game messages and the HUD around them: not built yet (there is no message panel to show on).
#include "game/messages/game_messages_seam.h"

int PlayerTargetId = -1;
int SlewMode = 0;

void DisplayMessage(const char*) {}
void DeathSequence() {}
void ResetHudForScreen(int, int) {}
