// Drawing one navigation circle is not built yet.
#include "game/ai/ai_seam.h"

void DrawNavNode(const NavNode&, bool) {}
