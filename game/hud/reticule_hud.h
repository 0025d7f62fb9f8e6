// The reticule: the aiming cross "reticule.pcx" centred on the 640 x 480 screen, drawn nearly
// opaque (black is the colour key). Without the picture the panel is not made.
#pragma once

#include "gfont/hud_panel.h"

class ReticuleHud : public HudPanel {
 public:
  // Drops the old picture and loads "reticule.pcx"; the texture takes the picture's size.
  void Init(int refreshPeriod);
  // Copies the picture into the panel.
  void Update() override;
  using HudPanel::Draw;
  void Draw() override;

  int imageWidth = 0;
  int imageHeight = 0;
};

// The mission's reticule.
ReticuleHud& TheReticuleHud();
