// The renderer switches and settings that console words, scripts and the map set.
#include "obj3d/render_settings.h"

#include "inc/config/preferences.h"
#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"

int TexturingOn = 1;
int FogOn = 1;
int GlideSwapInterval = 1;
int SmokeOn = 1;
int RainOn = 0;
int GlowEditMode = 0;
int TimeOfDay = 0;

void ApplyPreferences() {
  D3DSet8BitTextures(Prefs.EightBitTextures);
  D3DSetTextureMode(Prefs.chipset);
  HudBlitMode = D3DTextureModeHasAlpha() ? 1 : 0;
  D3DSetBilinear(Prefs.filter);
}
