// The local player's target: chosen by the target keys among the other walkers, followed by
// the target marker.
#pragma once

// The local player's current target id, -1 for none.
extern int PlayerTargetId;

enum TargetMode {
  kTargetClear = 0,
  kTargetNext = 1,
  kTargetPrevious = 2,
  kTargetNearest = 3,
  kTargetNearestEnemy = 4,
  kTargetNearestFriend = 5,
};
// Refused with "Radar jammed!" while the local walker's radar is jammed. The nearest search
// takes the next candidate when the nearest is the current target already.
void SelectTargetByClass(int mode);
// -1 shows "No Target" and removes the marker; otherwise the marker follows the object.
void SetPlayerTarget(int id);
