// The walker model's draw rules and break-up: which parts a walker shows, its tint and shield,
// and the debris it breaks into.
#pragma once
#include <cstdint>
#include <vector>

#include "inc/math/matrix4.h"
#include "obj3d/hier_object.h"

struct TimedMotion;

// The walker model's parts and the flags that pick them.
namespace PodModel {
// Which parts a draw with these flags shows, in drawing order, with the part each slot draws
// in its place; the shield part only while the shield is active.
std::vector<int32_t> PartsToDraw(int32_t partCount, int32_t flags, bool shieldActive);
// Draws a walker: the parts PartsToDraw picks, each through Mesh::Draw with its world
// transform (through DrawTinted in white with flag 0x80). The team index is the damage tint:
// published as the texture offset of the part draws (0 for E_POD_MK4, none for the glass).
// The glass (part 8) first takes the animation time; the shield (part 17) shows while the
// shield record runs, turned by its three phase angles and coloured by its fade (level 4 with
// flag 0x4). Returns how many parts were drawn.
int32_t Draw(HierObject& model, const Matrix4& view, int32_t flags, int32_t teamIndex,
             const TimedMotion* shield, int32_t kind, int32_t time);
// Breaks the walker into debris: part 0 and up to seven more in shuffled order.
void Explode(HierObject& model, int32_t owner);
}  // namespace PodModel
