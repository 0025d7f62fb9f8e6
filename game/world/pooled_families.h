// The seven pooled armed and static classes: hovertanks and base defences (armed_units.h),
// towers (tower_object.h), ravens (raven.h), structures (structure.h), and mines and modules,
// which keep the pooled behaviour alone.
#pragma once
#include "game/object/message_codes.h"
#include "game/world/armed_units.h"
#include "game/world/pooled_object.h"
#include "game/world/raven.h"
#include "game/world/structure.h"
#include "game/world/tower_object.h"

class Mine : public PooledObject {
 public:
  Mine() : PooledObject(MSG_MINE) {}
};

class ModuleObject : public PooledObject {
 public:
  ModuleObject() : PooledObject(MSG_MODULE) {}
};
