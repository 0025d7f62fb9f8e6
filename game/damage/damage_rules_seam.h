// Weapon and damage rules that the world objects ask.
#pragma once
#include <cstdint>

// True for the direct-fire projectile kinds 105..112 and 125..130.
bool IsDirectFireKind(int32_t kind);
// The lifetime in ticks of a projectile of a kind fired with the given flags.
int32_t ProjectileLifetime(int32_t kind, int32_t flags);
// The hull (damage at which the object is destroyed) of a world object of a kind.
int32_t KindHull(int32_t kind, int32_t subKind);
