// Waypoint selection along the path and the player's pending questions are not built yet: nothing changes.
#include "game/pods/pod_questions_seam.h"

void SelectWaypoint(int) {}
void AnswerPlayerQuestion(int) {}
