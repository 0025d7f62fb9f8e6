// The entity manager: the twelve pools of numerous world objects made once at mission load,
// creation by kind, the spawns of shots, debris, effects, smoke and rain, the update of every
// active object once a tick in a fixed order, drawing once a frame and area queries.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"
#include "game/projectiles/projectile.h"
#include "game/world/object_pool.h"
#include "game/world/pooled_families.h"
#include "game/world/world_effects.h"
#include "inc/math/vec3i.h"
#include "obj3d/smoke_puff.h"

struct Mesh;
struct SpriteMaterial;

// Pool sizes, in creation order.
constexpr int32_t kProjectilePoolSize = 600;
constexpr int32_t kFragmentPoolSize = 200;
constexpr int32_t kEffectPoolSize = 400;
constexpr int32_t kSmokePoolSize = 800;
constexpr int32_t kHoverTankPoolSize = 60;
constexpr int32_t kBaseDefencePoolSize = 60;
constexpr int32_t kTowerPoolSize = 128;
constexpr int32_t kRavenPoolSize = 32;
constexpr int32_t kMinePoolSize = 100;
constexpr int32_t kStructurePoolSize = 100;
constexpr int32_t kModulePoolSize = 200;
constexpr int32_t kRainDropPoolSize = 500;

// Flags of SpawnProjectile.
constexpr int32_t kShotThreeShots = 0x2000;
constexpr int32_t kShotThreeWays = 0x4000;
constexpr int32_t kShotFirstOfVolley = 0x100000;

// Every family's pool and active list.
struct EntityPools {
  ObjectPool<Projectile> projectilePool;
  ObjectList<Projectile> projectiles;
  ObjectPool<Fragment> fragmentPool;
  ObjectList<Fragment> fragments;
  ObjectPool<Effect> effectPool;
  ObjectList<Effect> effects;
  ObjectPool<SmokePuff> smokePool;
  ObjectList<SmokePuff> smoke;
  ObjectPool<HoverTank> hoverTankPool;
  ObjectList<HoverTank> hoverTanks;
  ObjectPool<BaseDefence> baseDefencePool;
  ObjectList<BaseDefence> baseDefences;
  ObjectPool<Tower> towerPool;
  ObjectList<Tower> towers;
  ObjectPool<Raven> ravenPool;
  ObjectList<Raven> ravens;
  ObjectPool<Mine> minePool;
  ObjectList<Mine> mines;
  ObjectPool<Structure> structurePool;
  ObjectList<Structure> structures;
  ObjectPool<ModuleObject> modulePool;
  ObjectList<ModuleObject> modules;
  ObjectPool<RainDrop> rainPool;
  ObjectList<RainDrop> rain;
};

// The pools of the mission, or null before CreateEntityPools and after FreeEntityPools.
EntityPools* Entities();

void CreateEntityPools();
void FreeEntityPools();
// Every active object goes back to its pool, its class's removal first.
void ClearEntities();
// True while ClearEntities runs: removals then leave nothing behind (no bursts).
bool EntitiesBeingCleared();
// Once per tick.
void UpdateEntities();
// Once per frame.
void DrawEntities();
// Objects drawn by the last DrawEntities.
extern int32_t EntitiesDrawn;
// The camera's transforms of the objects: the pooled objects keep theirs as they move.
void UpdateEntityTransforms();

// The new object's id, or -1 (a kind without a pool, an empty pool or a failed placement).
int32_t CreateEntityByKind(int32_t kind, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                           int32_t a5, int32_t a6, int32_t a7, int32_t a8, int32_t a9,
                           int32_t a10, int32_t a11);
// The first projectile of the volley if it launched, else null. A requested id above 0 is a
// shot announced by another machine: it keeps that id (Projectile::Launch).
Projectile* SpawnProjectile(int32_t kind, int32_t ownerId, int32_t x, int32_t y, int32_t z,
                            int32_t heading, int32_t pitch, int32_t speed, int32_t target,
                            int32_t subKind, int32_t flags, int32_t team, int32_t requestedId = -1);
Projectile* SpawnFlare(const Vec3i& point);
Fragment* SpawnDebris(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t heading,
                      int32_t speed, const Mesh* mesh, int32_t a7, int32_t a8, int32_t a9);
Effect* SpawnEffect(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t a4, int32_t value);
Effect* SpawnSpecialEffect(int32_t materialKind, int32_t x, int32_t y, int32_t z,
                           int32_t lifetime, float size);
SmokePuff* SpawnSmoke(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t lifetime);

// What the rain needs of the camera.
struct RainView {
  Vec3i position;
  int32_t heading = 0;
};
void SpawnRain(const RainView& view);

// Every active pooled object of the families named in flags answers through
// GameObject::ReportInRange; the low byte of flags is the team mask.
void QueryPooledObjectsInRange(ObjectHandle asker, const Vec3i& point, int32_t range,
                               int64_t squaredLimit, int32_t flags, int32_t skipId);
bool NoMarkerNear(int32_t x, int32_t y, int32_t z);
// Every bomb module of the team gets MSG_DESTROY from the detonator; the number of them.
int32_t DetonateBombs(int32_t detonatorId, int32_t team);
Structure* CreateStaticObject(int32_t kind, int32_t subKind, const Vec3i& position,
                              int32_t hull, int32_t a4, int32_t team);
void AssignSharedMesh(GameObject& object, int32_t kind, int32_t subKind, int32_t team);
// The shared mesh loaded under a name at mission load, or null.
const Mesh* SharedMesh(const char* name);
