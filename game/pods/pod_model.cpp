/*
 * Picks which parts of a walker model appear under a flag word, draws them with a team tint and a
 * turning shield, and scatters them as debris. Draw walks the list that PartsToDraw returns, so
 * the visibility rules sit in one place and the loop only sets up each part. The texture offset is
 * shared state in View, so Draw saves it first and puts it back before returning. Explode ignores
 * the flag rules and chooses parts by index.
 */
#include "game/pods/pod_model.h"

#include <algorithm>

#include "game/pods/timed_motion.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "obj3d/anim_texture.h"
#include "obj3d/render_view.h"

namespace PodModel {
namespace {

// Parts shown only with a flag.
struct FlaggedPart {
  int32_t part, flags;
};
constexpr FlaggedPart kFlaggedParts[] = {
    {10, 0x40}, {11, 0x100}, {12, 0x200}, {15, 0x800}, {13, 0x1000}, {14, 0x1000},
};
// A part drawn in another's place when a flag is set.
struct Alternate {
  int32_t part, flag, replacement;
};
constexpr Alternate kAlternates[] = {{9, 0x400, 16}, {18, 0x400, 19}};

constexpr int32_t kCockpit = 8;
constexpr int32_t kShield = 17;
constexpr int32_t kCloaked = 0x80;  // every part drawn white and translucent

}  // namespace

std::vector<int32_t> PartsToDraw(int32_t partCount, int32_t flags, bool shieldActive) {
  std::vector<int32_t> out;
  for (int32_t n = 0; n < partCount; ++n) {
    if (n == 16 || n == 19) continue;  // drawn only in place of 9 and 18
    if (n == kShield && !shieldActive) continue;
    bool shown = true;
    // A part without a row stays shown. Parts 13 and 14 share bit 0x1000, so they come and go
    // together.
    for (const FlaggedPart& f : kFlaggedParts) {
      if (f.part == n) shown = (flags & f.flags) != 0;
    }
    if (!shown) continue;
    int32_t drawn = n;
    for (const Alternate& a : kAlternates) {
      // The swap needs a model large enough to have the replacement: with flag 0x400, slot 9 draws
      // part 16 in a model of 17 parts but stays 9 in one of 16.
      if (a.part == n && (flags & a.flag) && a.replacement < partCount) drawn = a.replacement;
    }
    out.push_back(drawn);
  }
  return out;
}

int32_t Draw(HierObject& model, const Matrix4& view, int32_t flags, int32_t teamIndex,
             const TimedMotion* shield, int32_t kind, int32_t time) {
  // A null record counts as inactive. That keeps part 17 out of the list, so the loop reads the
  // shield only when there is one.
  const bool shieldActive = shield && shield->remaining != 0;
  // Team variants of the textures lie 1 apart; observers and E_POD_MK4 draw the first.
  const int32_t tint = kind == E_POD_MK4 || teamIndex < 0 || teamIndex > 3 ? 0 : teamIndex;
  const int32_t savedOffset = View.textureOffset;
  int32_t drawn = 0;
  for (int32_t n : PartsToDraw(model.partCount, flags, shieldActive)) {
    Mesh& mesh = *model.parts[n].mesh;
    Matrix4 m;
    Matrix4::Multiply(view, model.parts[n].world.world, m);
    View.textureOffset = tint;
    if (n == kCockpit) {
      View.textureOffset = 0;
      if (mesh.animSlots[0]) mesh.animSlots[0]->SetFrame(time, 1, 0);
    } else if (n == kShield) {
      Matrix4 turn, turned;
      turn.SetRotation(shield->phaseSum[0], shield->phaseSum[1], shield->phaseSum[2]);
      Matrix4::Multiply(m, turn, turned);
      m = turned;
      if (mesh.animSlots[0]) mesh.animSlots[0]->SetColor(shield->FadeValue((flags & 0x4) ? 4 : teamIndex));
    }
    const bool shown = (flags & kCloaked) ? mesh.DrawTinted(m, 0xFFFFFFFFu) : mesh.Draw(m);
    drawn += shown ? 1 : 0;
  }
  View.textureOffset = savedOffset;
  return drawn;
}

void Explode(HierObject& model, int32_t owner) {
  const int32_t coin = 1 + (quarn::rand() & 1);
  std::vector<int32_t> order;
  for (int32_t n = 1; n < model.partCount; ++n) {
    if (n != kCockpit && n != kShield) order.push_back(n);
  }
  // Shuffles from the end, swapping each place with a random one at or below it, so the cut to
  // seven keeps a random choice and not the lowest indices.
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[size_t(quarn::rand()) % i]);
  if (order.size() > 7) order.resize(7);
  // Part 0 is added after the cut, so it comes first and takes none of the seven places.
  order.insert(order.begin(), 0);
  for (int32_t n : order) {
    if (n >= model.partCount) continue;
    int32_t a = 0, b = 0, at[3];
    Mesh* mesh = model.GetPartState(n, &a, &b, at);
    SpawnDebris(n == 0 ? E_HEADFRAGMENT : E_FRAGMENT, at[0], at[1], at[2], a, b, mesh, owner, coin, 0);
    if (n == 0 && coin == 2) SpawnDebris(E_EJECTSEAT, at[0], at[1], at[2], a, b, nullptr, owner, 3, 0);
  }
}

}  // namespace PodModel
