// Camera, player input, HUD layout, map extras, screen burst and key commands, as mission load and the frame loop call them.
#pragma once
#include <cstdint>

class Transform;

void PlayerInputStep();
void PlaceCamera();
void BindFollowCamera();
void LayoutHud(int width, int height);
void PlaceMapMarkers();
void CreateElevator();
void SetUpEnvironment();
void SetSkyDrawMode(int mode);
// The sky dome's draw mode for the map.
int SkyDrawMode();
// True while the sky dome is drawn (it covers the whole view).
bool SkyDomeOn();
// Screen burst: one step; true while it runs.
bool ScreenBurstStep();
void ScreenBurstDraw();
void DebugKeyCommand(int key);
// The camera's transform: its last position and angles are the viewpoint of the visibility
// entries.
const Transform& CameraTransform();
// A message in the message panel.
void DisplayMessage(const char* text);
// The messages shown since the last clear and the last of them ("" when none): the panel is not
// built yet, so they are only kept.
int32_t DisplayedMessageCount();
const char* LastDisplayedMessage();
void ClearDisplayedMessages();

struct Vec3i;
// The delivery drop point the mission planner marked; false when none is marked. The planner
// is not built yet: SetDropPoint stands for its marking.
bool GetDropPoint(Vec3i* out);
void SetDropPoint(const Vec3i* point);
