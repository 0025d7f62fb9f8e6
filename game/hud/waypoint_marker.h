// The waypoint marker: a 32 x 32 panel on the texture "wpoint" that shows the distance to the
// current waypoint (in tens of feet) and its number over the picture "wpoint.pcx".
#pragma once
#include "gfont/hud_panel.h"

constexpr int kWaypointMarkerSize = 32;
constexpr uint32_t kMarkerPanelColour = 0x000000FFu;

// "%d0 ft": a distance kept in tens of feet.
void FormatTensOfFeet(char* out, size_t size, int tens);

class WaypointMarker : public HudPanel {
 public:
  // Loads the picture and, when it loads, adopts the texture "wpoint" (nothing is made while
  // the texture database lacks it).
  void Init(int refreshPeriod);
  void Update() override;
  void Draw() override;
  using HudPanel::Draw;

  int imageWidth = 0;
  int imageHeight = 0;
  int waypointNumber = 0;
  int distance = 0;  // tens of feet
};

WaypointMarker& TheWaypointMarker();

// Binds a texture database texture and adopts it as a panel's texture (width x height at
// (0, 0)); false when the database has no texture of that name.
bool AdoptHudTexture(HudPanel& panel, const char* name, int size, int refreshPeriod);
// A picture copied into a panel's paint target: whole when it has the panel's size, else cut
// to the panel over a cleared background.
void CopyPicture(HudPanel& panel, const uint8_t* image, int imageWidth, int imageHeight);
