// The seven pooled armed and static classes. Here they are their pool's class with its
// handler type; their own activation, tick and messages come with the concrete classes.
#pragma once
#include "game/object/message_codes.h"
#include "game/world/pooled_object.h"

class HoverTank : public PooledObject {
 public:
  HoverTank() : PooledObject(MSG_HTANK) {}
};

class BaseDefence : public PooledObject {
 public:
  BaseDefence() : PooledObject(MSG_BASED) {}
};

class Tower : public PooledObject {
 public:
  Tower() : PooledObject(MSG_TOWER) {}
};

class Raven : public PooledObject {
 public:
  Raven() : PooledObject(MSG_RAVEN) {}
};

class Mine : public PooledObject {
 public:
  Mine() : PooledObject(MSG_MINE) {}
};

// Structures: in-game mesh objects, outposts, markers, jammers, shield generators, elevators.
class Structure : public PooledObject {
 public:
  Structure() : PooledObject(MSG_STATICO) {}
  // Structures tick every tick without the pooled motion step: they only age.
  bool Tick() override {
    ++age;
    return alive != 0;
  }
};

class ModuleObject : public PooledObject {
 public:
  ModuleObject() : PooledObject(MSG_MODULE) {}
};
