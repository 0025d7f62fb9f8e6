// Passes over the armed pooled units (hovertanks and base defences) for the walker management.
#pragma once

class AICORE;
class PooledObject;

// Runs a routine on every active hovertank, then every active base defence, with the unit's AI
// core (null when it has none).
void ForEachArmedUnit(void (*routine)(PooledObject& unit, AICORE* ai));
// One unit's fire-control pass: its primary fire control takes its weapon again, so that game
// values changed since (reload, projectile speed, energy cost) reach it.
void ArmedUnitFireControlPass(PooledObject& unit, AICORE* ai);
