// The sun: one sprite effect far up in the sky. The mission's time of day (TimeOfDay in
// render_settings.h) is only kept: the sky, fog and light come from the map's environment.
#pragma once

struct Effect;

// Spawns the E_SUN effect at (4000, -100000, 3000); null when the effect pool is spent.
Effect* CreateSun();
Effect* TheSun();
