/*
 * Walks the hovertanks, then the base defences, and hands each unit with its AI core to a routine
 * such as ArmedUnitFireControlPass.
 */
#include "game/world/armed_unit_pass.h"

#include "game/ai/ai_core.h"
#include "game/ai/fire_control.h"
#include "game/world/armed_units.h"
#include "game/world/entity_manager.h"
#include "game/world/pooled_families.h"

void ForEachArmedUnit(void (*routine)(PooledObject& unit, AICORE* ai)) {
  EntityPools* pools = Entities();
  if (!pools) return;
  for (HoverTank* o = pools->hoverTanks.head; o;) {
    HoverTank* next = ObjectList<HoverTank>::Next(o);  // the routine may let the unit go
    routine(*o, o->ai.get());
    o = next;
  }
  for (BaseDefence* o = pools->baseDefences.head; o;) {
    BaseDefence* next = ObjectList<BaseDefence>::Next(o);
    routine(*o, o->ai.get());
    o = next;
  }
}

void ArmedUnitFireControlPass(PooledObject&, AICORE* ai) {
  // Passes the primary's current weapon kind back in, so the weapon stays the same; units without
  // a core or primary are skipped.
  if (ai && ai->primary()) ai->SetFireControlMode(ai->primary()->weaponKind());
}
