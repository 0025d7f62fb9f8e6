// The local player's waypoint choice and answers to the questions put to the player.
#pragma once

// Moves the local walker's path point by delta (wrapping) and sets the waypoint there.
void SelectWaypoint(int delta);
// Answers the local player's pending question: 1 yes, 2 no.
void AnswerPlayerQuestion(int answer);
