// The renderer switches and settings that console words, scripts and the map set.
#include "obj3d/render_settings.h"

int TexturingOn = 1;
int FogOn = 1;
int GlideSwapInterval = 1;
int SmokeOn = 1;
int RainOn = 0;
int GlowEditMode = 0;
int TimeOfDay = 0;
