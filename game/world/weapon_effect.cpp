/*
 * Turns the firing, flight and end of a weapon or shot into sounds, effects, debris, glows and
 * view shake. An effect is bound to its owner first; Fire and Impact then look the owner's kind up
 * in a table and carry out the first matching row through the smaller methods. Those reach the
 * rest of the game through one shared set of services, which can be replaced. Sounds play whether
 * or not the owner is shown, while the visible part of a blast, trail or burst depends on Shown.
 */
#include "game/world/weapon_effect.h"

#include <algorithm>

#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/sound/sound_effects.h"
#include "game/view/view_shake.h"
#include "game/world/entity_manager.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "obj3d/beams.h"
#include "obj3d/glows.h"
#include "obj3d/hier_object.h"

// ---- The outside calls -----------------------------------------------------------------------

void WeaponEffectServices::PlaySound(int32_t number, const Vec3i& at) {
  PlayPositionalSound(number, at.x, at.y, at.z, false);
}
void WeaponEffectServices::Shake(int32_t duration, int32_t amplitude1, int32_t amplitude2) {
  StartShake(duration, amplitude1, amplitude2);
}
// The leading :: here and in the next three wrappers picks the free function; the bare name would
// find the member itself.
void WeaponEffectServices::SpawnEffect(int32_t kind, const Vec3i& at, int32_t value) {
  ::SpawnEffect(kind, at.x, at.y, at.z, 0, value);
}
void WeaponEffectServices::SpawnDebris(int32_t kind, const Vec3i& at, int32_t heading,
                                       int32_t pitch, const Mesh* mesh) {
  ::SpawnDebris(kind, at.x, at.y, at.z, heading, pitch, mesh, 0, 0, 0);
}
void WeaponEffectServices::SpawnSmoke(int32_t kind, const Vec3i& at) {
  ::SpawnSmoke(kind, at.x, at.y, at.z, 0);
}
void WeaponEffectServices::AddGlow(const Vec3i& at, const ColorRGBA& colour, float size,
                                   int32_t countDown) {
  ::AddGlow(at, 0, colour, size, countDown);
}
void WeaponEffectServices::Explode(GameObject& owner) { owner.Explode(); }
bool WeaponEffectServices::OwnedByViewedPlayer(const GameObject& owner) {
  // The local player's own objects count even while the camera follows another pod. Otherwise the
  // viewed pod itself and what it owns match, and without a viewed pod nothing does.
  if (owner.isLocalPlayer) return true;
  const PodObject* viewed = GetPlayerPod();
  return viewed && (owner.id == viewed->id || owner.ownerId == viewed->id);
}

namespace {
WeaponEffectServices defaultServices;
// Shared by all effects and never null, since SetWeaponEffectServices turns null into the default
// set. The pointer does not own its target, so a replacement set must outlive its use here.
WeaponEffectServices* services = &defaultServices;
int32_t segmentCount = 0;

// What firing a shot of a kind shows: its sound, a view shake, a muzzle puff (none, or the
// puff kind shown unless the shooter is the viewed player).
struct FireRow {
  int32_t first, last;  // a range of kinds
  int32_t sound;
  bool shake;
  int32_t puff;
};
// Both ends of a range belong to it, so the rows rest on the numeric order of the kinds. A kind
// found in no row fires without sound, puff or shake.
constexpr FireRow kFireRows[] = {
    {E_B1FLASH, E_B3FLASH, 46, false, NULLTYPE},
    {E_B4FLASH, E_B4FLASH, 64, false, NULLTYPE},
    {E_B5FLASH, E_B5FLASH, 46, false, NULLTYPE},
    {E_B6FLASH, E_B7FLASH, 1, false, NULLTYPE},
    {E_CLUSTER, E_CLUSTER, 51, true, E_FIRPUF},
    {E_ROCKEYE, E_ROCKEYE, 40, true, E_FIRPUF},
    {E_TROCKET, E_TROCKET, 40, true, E_FIRPUF},
    {E_FLARE, E_FLARE, 40, true, E_FIRPUF},
    {E_MORTAR, E_MORTAR, 53, true, E_FIRPUF},
    {E_CMORTAR, E_CMORTAR, 53, true, E_FIRPUF},
    {E_MMORTAR, E_MMORTAR, 53, true, E_FIRPUF},
    {E_GRENADE1, E_GRENADE4, 52, true, E_FIRPUF},
    {E_ROLLER1, E_ROLLER4, 52, true, E_FIRPUF},
    {E_MASS, E_MASS, 52, true, E_BLUEPUF},
    {E_PLASMA, E_PLASMA, 58, true, NULLTYPE},
    {E_PROTON, E_PROTON, 46, true, NULLTYPE},
    {E_GAUSS, E_GAUSS, 62, true, E_REDPUF},
};

// What a hit or the end of a flight shows, by the owner's kind.
struct ImpactRow {
  int32_t first, last;
  int32_t subKind;       // -1 any; else only this sub-kind
  int32_t before;        // an effect at the owner before the blast, or NULLTYPE
  bool blast;
  int32_t flashes, kind, sound, extra;
  int32_t after;         // an effect at the owner after the blast, or NULLTYPE
  bool explode;
  // 0 still breaks the owner into pieces, but throws no bodies.
  int32_t wreck;         // body count, or -1 for no wreck
  int32_t glow[4];       // r, g, b, a
  float glowSize;        // 0: no glow
  int32_t glowCountDown;
  int32_t tail;          // a tail of this kind, or NULLTYPE
  bool onlyWhenOld;      // blast and explode only past age 10 (mortars)
};
constexpr int32_t kNone = -1;
// Impact stops at the first match, so a row for one sub-kind must stand before the general row of
// its kind: with the two E_MODULE rows swapped, a bomb would get the plain module blast.
constexpr ImpactRow kImpactRows[] = {
    {E_MODULE, E_MODULE, M_BOMB, NULLTYPE, true, 12, E_SHOCKWAVE, 0, 1, E_SPHERE1, true, kNone, {}, 0, 0, NULLTYPE, false},
    {E_MODULE, E_MODULE, -1, NULLTYPE, true, 2, NULLTYPE, 55, 1, NULLTYPE, false, kNone, {}, 0, 0, NULLTYPE, false},
    {E_RAVEN, E_RAVEN, -1, NULLTYPE, true, 4, E_SHOCKWAVE, 55, 1, NULLTYPE, false, 8, {}, 0, 0, NULLTYPE, false},
    {E_SPACESHIP, E_SPACESHIP, -1, NULLTYPE, true, 4, E_SHOCKWAVE, 55, 1, NULLTYPE, false, 8, {}, 0, 0, NULLTYPE, false},
    {E_AFREIGHT, E_DROPSHIP, -1, NULLTYPE, true, 4, E_SHOCKWAVE, 55, 1, NULLTYPE, false, 8, {}, 0, 0, NULLTYPE, false},
    {E_HTANK, E_HTANK, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 55, 1, NULLTYPE, false, 1, {}, 0, 0, NULLTYPE, false},
    {E_TRANSPORT, E_TRANSPORT, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 55, 1, NULLTYPE, false, 1, {}, 0, 0, NULLTYPE, false},
    {E_HFREIGHT, E_HFREIGHT, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 55, 1, NULLTYPE, false, 1, {}, 0, 0, NULLTYPE, false},
    {E_JAMMER, E_JAMMER, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 55, 1, NULLTYPE, false, 1, {}, 0, 0, NULLTYPE, false},
    {E_BASED, E_AIRD, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 55, 1, NULLTYPE, false, 0, {}, 0, 0, NULLTYPE, false},
    {E_OUTPOST, E_OUTPOST, -1, NULLTYPE, true, 12, E_SHOCKWAVE, 0, 1, NULLTYPE, false, 0, {}, 0, 0, NULLTYPE, false},
    {E_SHIELDGENERATOR, E_SHIELDGENERATOR, -1, NULLTYPE, true, 12, E_SHOCKWAVE, 0, 1, NULLTYPE, false, 0, {}, 0, 0, NULLTYPE, false},
    {E_MINE1, E_MINE2, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 27, 1, NULLTYPE, true, kNone, {}, 0, 0, NULLTYPE, false},
    {E_TOWER, E_TOWER, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 27, 1, NULLTYPE, false, kNone, {}, 0, 0, NULLTYPE, false},
    {E_BOMBLET, E_BOMBLET, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 27, 1, NULLTYPE, true, kNone, {128, 255, 255, 255}, 6, 5, NULLTYPE, false},
    {E_ROCKEYE, E_ROCKEYE, -1, E_REDPUF, true, 2, E_FIRPUF, 50, 0, NULLTYPE, true, kNone, {255, 200, 0, 255}, 8, 5, NULLTYPE, false},
    {E_TROCKET, E_TROCKET, -1, E_REDPUF, true, 2, E_FIRPUF, 50, 0, NULLTYPE, true, kNone, {255, 200, 0, 255}, 8, 5, NULLTYPE, false},
    {E_MORTAR, E_MORTAR, -1, NULLTYPE, true, 8, E_SMALLSHOCKWAVE, 54, 1, NULLTYPE, true, kNone, {255, 255, 255, 255}, 8, 5, NULLTYPE, true},
    {E_GRENADE1, E_GRENADE4, -1, NULLTYPE, true, 4, E_SMALLSHOCKWAVE, 27, 1, NULLTYPE, true, kNone, {255, 255, 255, 255}, 3, 3, NULLTYPE, false},
    {E_ROLLER1, E_ROLLER4, -1, NULLTYPE, true, 1, E_TINYSHOCKWAVE, 27, 1, NULLTYPE, true, kNone, {255, 255, 255, 255}, 3, 3, NULLTYPE, false},
    {E_XMESH, E_XMESH, -1, NULLTYPE, true, 4, E_REDPUF, 55, 1, NULLTYPE, false, kNone, {}, 0, 0, NULLTYPE, false},
    {E_B1FLASH, E_B7FLASH, -1, NULLTYPE, false, 0, 0, 0, 0, NULLTYPE, false, kNone, {}, 0, 0, E_RFLASH, false},
    {E_MASS, E_MASS, -1, NULLTYPE, false, 0, 0, 0, 0, NULLTYPE, false, kNone, {}, 0, 0, E_BLUCLD, false},
    {E_PLASMA, E_PLASMA, -1, NULLTYPE, false, 0, 0, 0, 0, NULLTYPE, false, kNone, {}, 0, 0, E_BLUEPUF, false},
    {E_PROTON, E_PROTON, -1, NULLTYPE, false, 0, 0, 0, 0, NULLTYPE, false, kNone, {}, 0, 0, E_REDPUF, false},
    {E_GAUSS, E_GAUSS, -1, NULLTYPE, false, 0, 0, 0, 0, NULLTYPE, false, kNone, {}, 0, 0, E_REDPOP, false},
};

// The extra effect of a blast, by a random number mod 13.
int32_t ExtraBlastKind(int32_t r) {
  switch (r) {
    case 4: return E_BLUEPUF;
    case 5: return E_REDPOP;
    case 6: return E_FIREDEB;
    case 9: return E_FIRPUF;
    case 11: return E_FIRJET;
    case 12: return E_BLUCLD;
    // Takes 0 to 3, 7, 8 and 10, so about 7 blasts in 13 add the red puff.
    default: return E_REDPUF;
  }
}

// Shots are told apart by their sub-kind.
int32_t TableKind(const GameObject& o) { return o.kind == E_BULLET ? o.subKind : o.kind; }
}  // namespace

void SetWeaponEffectServices(WeaponEffectServices* s) { services = s ? s : &defaultServices; }
WeaponEffectServices& EffectServices() { return *services; }

// ---- WeaponEffect ----------------------------------------------------------------------------

void WeaponEffect::Bind(GameObject* object, const int32_t* age) {
  owner = object;
  ownerAge = age;
  lastTrail = -4;
  // Settled once, at binding: a later change of the viewed player or of the services does not
  // alter it until the next Bind.
  shakes = object && services->OwnedByViewedPlayer(*object) ? 1 : 0;
}

bool WeaponEffect::Shown() const { return owner && owner->VisibilityDue(); }

void WeaponEffect::PlaySound(int32_t number) {
  // silenced mutes the sound alone; the visible effects still appear.
  if (!owner || silenced) return;
  services->PlaySound(number, owner->position);
}

void WeaponEffect::Spawn(int32_t kind, int32_t value) {
  if (owner) services->SpawnEffect(kind, owner->position, value);
}

void WeaponEffect::Shake() {
  if (shakes) services->Shake(12, 10, 4);
}

void WeaponEffect::Fire() {
  if (!owner) return;
  const int32_t kind = TableKind(*owner);
  for (const FireRow& row : kFireRows) {
    if (kind < row.first || kind > row.last) continue;
    PlaySound(row.sound);
    // Ownership is asked afresh here, while Shake relies on the answer stored by Bind.
    if (row.puff != NULLTYPE && !services->OwnedByViewedPlayer(*owner)) Spawn(row.puff);
    if (row.shake) Shake();
    return;
  }
}

void WeaponEffect::Flashes(int32_t n) {
  if (!owner) return;
  for (int32_t i = 0; i < std::min(n, 16); ++i) {
    services->SpawnDebris(E_FLASHFRAG, owner->position, 0, 0, nullptr);
  }
}

void WeaponEffect::Blast(int32_t flashes, int32_t kind, int32_t sound, int32_t extra) {
  if (!owner) return;
  if (sound != 0) PlaySound(sound);
  // The sound has already played by now, so a blast that is not shown is still heard; the effect,
  // the flashes and the extra puff are dropped.
  if (!Shown()) return;
  if (kind != NULLTYPE) Spawn(kind);
  Flashes(flashes);
  if (extra) Spawn(ExtraBlastKind(quarn::rand() % 13));
}

// Does not test the owner, so a caller must have done so, as Impact does. The glow sits 10 above
// the owner, because smaller y is higher.
void WeaponEffect::Glow(int32_t r, int32_t g, int32_t b, int32_t a, float size, int32_t countDown) {
  ColorRGBA colour;
  colour.r = float(r);
  colour.g = float(g);
  colour.b = float(b);
  colour.a = float(a);
  colour.Repack();
  const Vec3i at{owner->position.x, owner->position.y - 10, owner->position.z};
  services->AddGlow(at, colour, size, countDown);
}

// Needs an owner, which Impact has checked. Nonzero extra flags make the owner explode and add a
// random puff to the blast. second wins over first: it plays 48 and leaves smoke, first alone
// plays 47. With both zero no blast follows, though the explosion may still have happened.
void WeaponEffect::Tail(int32_t kind, int32_t first, int32_t second) {
  int32_t extra = 0;
  if (owner->DecodeExtraFlags() != 0) {
    services->Explode(*owner);
    extra = 1;
  }
  if (second) {
    Blast(0, kind, 48, extra);
    Smoke();
  } else if (first) {
    Blast(0, kind, 47, extra);
  }
}

// Tail rows alone use first and second. A raven, for example, plays sound 55, shows a shockwave, 4
// flashes and a random puff if it is visible, and then breaks up with 8 bodies.
void WeaponEffect::Impact(int32_t first, int32_t second) {
  if (!owner) return;
  const int32_t kind = TableKind(*owner);
  for (const ImpactRow& row : kImpactRows) {
    if (kind < row.first || kind > row.last) continue;
    if (row.subKind >= 0 && owner->subKind != row.subKind) continue;
    if (row.tail != NULLTYPE) {
      Tail(row.tail, first, second);
      return;
    }
    if (row.before != NULLTYPE) Spawn(row.before);
    // A mortar that ends at age 10 neither blasts nor explodes but still glows; at age 11 it does
    // all three. Without a bound age counter Age is 0, so the mortar only glows.
    const bool now = !row.onlyWhenOld || Age() > 10;
    if (row.blast && now) Blast(row.flashes, row.kind, row.sound, row.extra);
    if (row.after != NULLTYPE) Spawn(row.after);
    // Glow still reads the owner's position after this call, so Explode must leave the owner
    // object in place, in a replacement set of services too.
    if (row.explode && now) services->Explode(*owner);
    if (row.wreck != kNone) Wreck(row.wreck);
    if (row.glowSize > 0) {
      Glow(row.glow[0], row.glow[1], row.glow[2], row.glow[3], row.glowSize, row.glowCountDown);
    }
    return;
  }
}

void WeaponEffect::Wreck(int32_t bodies) {
  if (!owner) return;
  Vec3i bodyAt = owner->position;
  // Bind does not set the model, so the owner's code has to. Without one, or with no parts, the
  // owner's whole mesh flies off as a single fragment.
  if (model && model->partCount > 0) {
    for (int32_t i = 0; i < model->partCount; ++i) {
      int32_t a = 0, b = 0, at[3] = {0, 0, 0};
      const Mesh* mesh = model->GetPartState(i, &a, &b, at);
      services->SpawnDebris(E_FRAGMENT, Vec3i{at[0], at[1], at[2]}, a, b, mesh);
      // Bodies start from the first part, or from the owner's position when there are no parts.
      if (i == 0) bodyAt = Vec3i{at[0], at[1], at[2]};
    }
  } else {
    services->SpawnDebris(E_FRAGMENT, owner->position, owner->heading, owner->pitch, owner->mesh);
  }
  for (int32_t i = 0; i < bodies; ++i) {
    services->SpawnDebris(E_BODY, bodyAt, quarn::rand() % 4096, 0, nullptr);
  }
}

void WeaponEffect::Trail() {
  // With lastTrail at -4 the first puff comes at age 13, as 13 + 4 = 17 exceeds 16; the next comes
  // at 30 if the owner is shown then. Puffs missed while hidden are not made up. Without an age
  // counter the difference stays at 4 and no trail appears.
  if (!Shown() || Age() - lastTrail <= 16) return;
  Spawn(E_PFLASH);
  lastTrail = Age();
}

void WeaponEffect::Burst(int32_t sound) {
  PlaySound(sound);
  if (!Shown()) return;
  Spawn(E_BURST, -8);
  Spawn(E_DEIMOS);
}

void WeaponEffect::Detonate() {
  if (!Shown()) return;
  int32_t kind = NULLTYPE;
  // Reads the sub-kind directly, so it suits bullets, whose sub-kind tells the shot. For other
  // sub-kinds it returns before the fire debris as well.
  switch (owner->subKind) {
    case E_CLUSTER: kind = E_REDPOP; break;
    case E_CMORTAR: kind = E_REDPUF; break;
    case E_MMORTAR: kind = E_BLUEPUF; break;
    default: return;
  }
  Spawn(kind);
  Spawn(E_FIREDEB);
}

void WeaponEffect::Smoke() {
  if (owner) services->SpawnSmoke(E_EXHAUST1, owner->position);
}

// ---- Clouds, stealth smoke and lightning ----------------------------------------------------

void SpawnDisperserCloud(GameObject& target, bool withSound) {
  // The target hears of the hit before anything is shown; a shield tower answers this message by
  // starting its 30-tick animation.
  SendToObject(target.handle, MSG_DEFFECT, 100);
  if (withSound) services->PlaySound(82, target.position);
  static constexpr int32_t kClouds[3] = {E_BLUCLD, E_BLUEPUF, E_BURST};
  const Vec3i above{target.position.x, target.position.y - 600, target.position.z};
  services->SpawnEffect(kClouds[quarn::rand() % 3], above, 0);
}

void SpawnStealthEffect(const GameObject& object) {
  services->SpawnSmoke(E_BLACKSMOKE, Vec3i{object.position.x, object.position.y - 400, object.position.z});
}

void DrawArcSegment(const Vec3& a, const Vec3& b, float, float) {
  // The beam goes straight to DrawLine3D and not through the services, so a replacement set does
  // not see it; this count is what records it.
  ++segmentCount;
  DrawLine3D(E_LIGHTNING, 2, a, b, 200);
}
int32_t ArcSegmentCount() { return segmentCount; }
void ResetArcSegments() { segmentCount = 0; }
