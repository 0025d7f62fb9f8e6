// The kinds of receivers behind object handles and the codes of object messages.
#pragma once
#include <cstdint>

// What kind of receiver stands behind a handle record.
enum HandlerType : int32_t {
  MSG_NULL = 0,        // free record
  MSG_ROBOT = 1,       // a walker (player or robot)
  MSG_HTANK = 2,
  MSG_BASED = 3,
  MSG_PROJECTILE = 4,
  MSG_AWARE = 5,
  MSG_THREAT = 6,
  MSG_PHYSICS = 7,     // a plain game object
  MSG_MODULE = 8,
  MSG_TOWER = 9,
  MSG_MINE = 10,
  MSG_ENTITY = 11,     // any other pooled object
  MSG_RAVEN = 12,
  MSG_SCRIPT = 13,
  MSG_TENERGY = 14,
  MSG_BEHAVE = 15,
  MSG_EFORCE = 16,
  MSG_PROTECT = 17,    // no receiver
  MSG_FCONTROL = 18,
  MSG_IMOTION = 19,
  MSG_XENTRY = 20,     // no receiver
  MSG_INVENTORY = 21,
  MSG_STATICO = 22,
  MSG_HANDG = 23,
  MSG_LAST = 24,
};

// Object message codes, in value order.
enum MessageCode : int32_t {
  MSG_REACHED, MSG_COMPLETE, MSG_TURRET, MSG_FIRETURRET, MSG_RAYHIT, MSG_RAYMISS, MSG_INRANGE,
  MSG_AWARENESS, MSG_DECIDE, MSG_SETPATH,
  MSG_DESTROY,  // 10: a1 = id of the destroyer
  MSG_QUERY, MSG_UPDATE,
  MSG_DAMAGE,   // 13: a1 = attacker id, a2 = damage kind, a3 = amount
  MSG_CHANGE, MSG_CHANGE_ACTIVE, MSG_GUPPYDEST,
  MSG_EDAMAGE,  // 17: as MSG_DAMAGE
  MSG_DEFFECT, MSG_RPHYSICS,
  MSG_DEBUG,    // 20
  MSG_TEVENT, MSG_MYID, MSG_ADDMOD, MSG_DELMOD, MSG_TARGETSELECT, MSG_NEARESTENEMY,
  MSG_NEARESTAWARE, MSG_TARGETNEXT, MSG_TEAMREPORT,
  MSG_SETBEHAVIOR,  // 30
  MSG_TEAMNAME, MSG_SCRIPTEVENT, MSG_BHIT, MSG_BMISS, MSG_SOUNDCOMPLETE, MSG_PCHECK, MSG_PTEST,
  MSG_BAIL, MSG_SHUTDOWN,
  MSG_PASSWORD,  // 40
  MSG_PASSWORDOK, MSG_PASSWORDTEST, MSG_TARGETLOST, MSG_AWARESTATE, MSG_NEXTDEST,
  MSG_WEAPONSELECT, MSG_ACTIVE, MSG_INACTIVE, MSG_DROPMOD,
  MSG_PICKUPMOD,  // 50
  MSG_CREATELEADER,
  MSG_OBJECTGONE,  // 52, broadcast: a1 = id, a2 = object, a3 = position, a4 = handle
  MSG_INHERITLEADER, MSG_FLYAWAY, MSG_ADDBUDDY, MSG_DISABLEMODIFIERS, MSG_ENABLEMODIFIERS,
  MSG_BGONE, MSG_TAKEADUMP,
  MSG_ACTION,  // 60
  MSG_ACTIVATEMOD, MSG_INVFILE, MSG_GOPOSITION, MSG_ENGAGE, MSG_FOLLOW, MSG_DEFEND, MSG_ATTACK,
  MSG_REPORT, MSG_WHOHURT,
  MSG_XMESHGONE,  // 70, broadcast when an in-game mesh object goes
  MSG_RQUARNPOD, MSG_TARGETLIST, MSG_GETAICORE,
  MSG_DONE,  // 74
};

constexpr int kMessageCodeCount = 75;
static_assert(MSG_DONE + 1 == kMessageCodeCount);
static_assert(MSG_OBJECTGONE == 52 && MSG_XMESHGONE == 70 && MSG_TAKEADUMP == 59);
