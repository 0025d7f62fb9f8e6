// The logo picture shown over the whole screen while a mission loads: the texture of the same
// name in the texture database of that name.
#pragma once

class LogoImage {
 public:
  // Loads the texture database name and looks the texture up; false when the database did not load.
  bool Load(const char* name);
  // One quad from (x1, y1) to (x2, y2) with the whole texture; false when nothing was drawn.
  bool Draw(float x1, float y1, float x2, float y2, int glideIndexOffset);

  bool loaded = false;
  int textureId = 0;
};

// The program's logo (loaded at start-up, drawn by the frame loop's start-up frame).
extern LogoImage Logo;
