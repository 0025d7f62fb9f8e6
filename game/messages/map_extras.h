// The per-map extras placed at mission load: markers, elevators, the sky and the environment.
#pragma once
#include <cstdint>

// The sky dome's draw mode for the map (3 unless the map sets it) and whether the dome is
// drawn (it then covers the whole view, so the frame is not cleared).
void SetSkyDrawMode(int mode);
int SkyDrawMode();
bool SkyDomeOn();
// Map 1: a kind-172 object 800 below each reference point of the world mesh and a kind-149
// object at it.
void PlaceMapMarkers();
// Maps 9, 15 and 17: elevators midway between pairs of reference points.
void CreateElevator();
// The id of the last elevator of maps 15 and 17 (-1 none).
extern int32_t ElevatorId;
// Fog, fog colour, environment texture, rain and sky dome by the sky draw mode.
void SetUpEnvironment();
// Back to the start values (mission load, tests).
void ResetMapExtras();
