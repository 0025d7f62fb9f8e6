// Target selection, slew mode, HUD re-creation and the death sequence: not built yet (nothing acts).
#include "game/messages/game_messages_seam.h"

int PlayerTargetId = -1;
int SlewMode = 0;

void DeathSequence() {}
void ResetHudForScreen(int, int) {}
