// The Glide entry-point binders: load a Glide 2 or Glide 3 run-time by name and fetch every
// entry point the programs may call into a process-wide table. Nothing links against Glide.
#pragma once
#include "platform/win32/module.h"

// Glide 2: 121 bound places and, after "_guEndianSwapWords@4", one place never bound.
constexpr int kGlide2ProcPlaces = 122;
constexpr int kGlide2ProcCount = 121;
constexpr int kGlide3ProcPlaces = 91;

// The export name of each place (null for the unbound Glide 2 place).
extern const char* const kGlide2ProcNames[kGlide2ProcPlaces];
extern const char* const kGlide3ProcNames[kGlide3ProcPlaces];

// The bound entry points, place by place; valid only after the binder returned true.
extern FARPROC Glide2Procs[kGlide2ProcPlaces];
extern FARPROC Glide3Procs[kGlide3ProcPlaces];
// The loaded run-times (never released).
extern HMODULE Glide2Module;
extern HMODULE Glide3Module;

// True when "glide2x.dll" loaded and every name was found. At the first missing name it stops:
// the places before keep their new pointers, the later ones what they held.
bool BindGlide2();
// The same for "glide3x.dll".
bool BindGlide3();

#if defined(COMMON_FRONT_END)
// The front end's device survey: can this Glide version be used?
bool Glide2Available();
bool Glide3Available();
#endif
