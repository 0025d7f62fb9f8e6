// Renderer choice and screen size, shared by the game, the HUD and the 3D library: every
// drawing call site picks the Glide or the Rerado3D back end through UseGlide.
#pragma once

// 1 = draw through the Glide back end; set once, before any device exists.
inline int UseGlide = 0;
// Inside the Glide back end: 1 = the Glide 2 run-time, 0 = Glide 3.
inline unsigned char GlideUseV2 = 0;
// 1 = HUD panels are blitted onto the finished back buffer instead of drawn as quads.
inline int HudBlitMode = 0;
// Size of the drawing surface in pixels.
inline int ScreenWidth = 640;
inline int ScreenHeight = 480;
