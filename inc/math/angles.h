// 12-bit angles (4096 steps to a turn) with their sine and cosine tables.
// Angles are plain int32: any value is accepted and only table lookups and differences
// mask them to their low 12 bits, so stepped angles are never wrapped back.
#pragma once
#include <cstdint>

struct Vec3i;

constexpr int kAngleSteps = 4096;
constexpr int kAngleMask = 0xFFF;

// Fills the two 4096-entry tables; called first thing at start-up.
void InitSinCosTables();
// The matching shutdown hook: the tables are static, there is nothing to free.
void FreeSinCosTables();

// Table lookups (angle AND 0xFFF).
float TableCos(int32_t angle);
float TableSin(int32_t angle);

// atan2(x, z) in angle steps, truncated toward zero; z == 0 is taken as 0.000001.
int32_t Atan2Angle(float x, float z);

// The signed shortest turn from a to b, -2048..2047.
int32_t AngleDelta(int32_t a, int32_t b);

// One step of at most `step` from current toward target. Returns the target when it is
// closer than a step (the flag is left alone); otherwise clears *reachedFlag unless a
// non-zero tolerance covers the remaining turn, and returns the stepped angle (unmasked).
int32_t StepAngle(int32_t current, int32_t target, int32_t step, uint8_t* reachedFlag,
                  int32_t tolerance);

// Heading from one world point to another in the x/z plane.
int32_t HeadingTo(const Vec3i& from, const Vec3i& to);

// Horizontal distance (rounded to nearest) from one point to another; optionally the
// heading and the pitch (from the height difference less heightOffset, plus *pitchBase).
int32_t BearingTo(const Vec3i& from, const Vec3i& to, int32_t* headingOut, int32_t* pitchOut,
                  int32_t heightOffset, const int32_t* pitchBase);

// round-to-nearest(a + b x cos(angle)) and the same with sine: a polar offset in world units.
int32_t AddCos(float a, float b, int32_t angle);
int32_t AddSin(float a, float b, int32_t angle);

// The offset of a distance along a heading and a pitch (a positive pitch points up, to
// negative y), each component rounded to nearest.
Vec3i PolarOffset3D(int32_t distance, int32_t heading, int32_t pitch);
// The point at distance and 12-bit angle from base in the x/z plane (x by the sine, z by the
// cosine), rounded; y stays.
Vec3i PolarOffset(const Vec3i& base, int32_t distance, int32_t angle);
