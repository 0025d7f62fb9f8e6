/*
 * Owns the pools of a mission's world objects and carries them through their life: spawn, tick,
 * transform, draw, range query and release. CreateEntityPools must run first; it also loads the
 * textures, meshes and random tables that spawning and drawing read, and FreeEntityPools clears
 * the live objects before it takes the pools down. A spawn takes a slot from a pool, gives the
 * object its looks and starts it; a refused start hands the slot back. UpdateEntities ticks the
 * lists and frees what reports that it is finished. Entry points that need the pools do nothing
 * when there are none.
 */
#include "game/world/entity_manager.h"

#include <cstring>
#include <memory>

#include "game/damage/damage_rules.h"
#include "game/hud/world_labels.h"
#include "game/messages/camera_step.h"
#include "game/object/message_dispatch.h"
#include "game/pods/speed_controller.h"
#include "game/sound/object_sound.h"
#include "game/towers/tower_list.h"
#include "game/world/collision_grid.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/mesh_extents.h"
#include "inc/math/random.h"
#include "inc/math/random_table.h"
#include "inc/math/vis_entry.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/shared_meshes.h"
#include "obj3d/sprite_material.h"

// Counts what DrawEntities puts out in one call; a tower's turning top is not counted apart from
// its base.
int32_t EntitiesDrawn = 0;

namespace {

// Made by CreateEntityPools and freed only by FreeEntityPools, at the mission's unload. A program
// that exits with its mission loaded leaves them to the system: freeing them in the static
// destructors would reach the unit AI's lists, which may already be gone by then.
EntityPools* g_pools = nullptr;

// The random tables of the spawns.
struct SpawnTables {
  RandomIntTable debrisChoice;   // [128, 256)
  RandomIntTable small;          // [0, 15)
  RandomFloatTable smokeLarge;   // [40000, 80000)
  RandomFloatTable smokeSmall;   // [20000, 60000)
  RandomIntTable rainOffsets;    // [500, 20000)
};
std::unique_ptr<SpawnTables> g_tables;

// ---- Shared meshes -------------------------------------------------------------------------

// Loaded in this order; the elevator meshes with the scale 1.2, "marker" with vertex alpha 255.
const char* const kSharedMeshNames[] = {
    "monoaf", "muleb", "prapc", "parasite", "outpost",
    "elevate", "lshielda", "lshieldb", "llibbasa", "llibbasb",
    "bigspin", "bmarker", "bomb", "contain", "mod00", "mod01", "mod02", "mod03", "mod04", "mod05",
    "cratea", "mine", "laser", "pilot", "eject", "mortar", "mass", "proton", "gauss", "grenade",
    "roller", "rocket", "missile", "marker", "cluster", "bomblet", "shock", "mshock",
    "debris1", "debris2", "debris3", "debris4",
    "raven", "dship", "hover", "jam", "based", "monod", "duald", "aird",
    "tower", "spin", "mtower", "mspin"};
constexpr int32_t kSharedMeshCount = sizeof(kSharedMeshNames) / sizeof(kSharedMeshNames[0]);
// Runs parallel to kSharedMeshNames: entry i is the mesh of name i, null until loaded.
const Mesh* g_meshes[kSharedMeshCount] = {};

bool IsScaledMesh(const char* name) {
  static const char* const kScaled[] = {"elevate", "lshielda", "lshieldb", "llibbasa", "llibbasb"};
  for (const char* scaled : kScaled) {
    if (std::strcmp(name, scaled) == 0) return true;
  }
  return false;
}

void LoadSharedMeshes() {
  for (int32_t i = 0; i < kSharedMeshCount; ++i) {
    const char* name = kSharedMeshNames[i];
    const bool scaled = IsScaledMesh(name);
    const bool marker = std::strcmp(name, "marker") == 0;
    // Scale and alpha are loader settings that outlast the call, so they are put back right after
    // the one mesh; otherwise the following names would load with them.
    if (scaled) SetMeshLoadScale(1.2f);
    if (marker) SetMeshLoadAlpha(255);
    g_meshes[i] = LoadSharedMesh(name);
    if (marker) SetMeshLoadAlpha(0);
    if (scaled) SetMeshLoadScale(1.0f);
  }
}

void SetUpTextures() {
  LogPrint("Texture setup\n");
  for (const char* database : {"game", "anim", "city", "sun", "help"}) LoadTextureDatabase(database);
  CreateEffectMaterials();
  for (const char* mark : {"mark0", "mark1", "mark2", "mark3"}) CreateSpriteMaterial(mark, 64, 64, 64, 64, 1);
}

// ---- Effects -------------------------------------------------------------------------------

enum class SizeRule { Fixed, RedFlash, MFlash, MFlash2, Burst };

// One row serves the kinds from first to last inclusive, so it leans on the numeric order of the
// kind values. The size counts only under SizeRule::Fixed; ringClass is 0 to 3 for the shock waves
// and -1 otherwise.
struct EffectRow {
  int32_t first, last;
  int32_t lifetime;
  float size;
  SizeRule rule;
  float growth;
  int32_t ringClass;
};

const EffectRow kEffectRows[] = {
    {E_B1FLASH, E_B7FLASH, 4, 21000, SizeRule::Fixed, 0, -1},
    {E_B8FLASH, E_B8FLASH, 4, 21000, SizeRule::Fixed, 0, -1},
    {E_PHASER, E_PHASER, 30, 60000, SizeRule::Fixed, 0, -1},
    {E_WAYPOINT, E_WAYPOINT, kForever, 32, SizeRule::Fixed, 0, -1},
    {E_FLASH, E_FLASH, 24, 50000, SizeRule::Fixed, 0, -1},
    {E_REDFLASH, E_REDFLASH, 16, 0, SizeRule::RedFlash, 0, -1},
    {E_RFLASH, E_RFLASH, 16, 120000, SizeRule::Fixed, 0, -1},
    {E_MFLASH, E_MFLASH, 16, 0, SizeRule::MFlash, 0, -1},
    {E_MFLASH2, E_MFLASH2, 16, 0, SizeRule::MFlash2, 0, -1},
    {E_BURST, E_BURST, 60, 0, SizeRule::Burst, 0, -1},
    {E_DEIMOS, E_DEIMOS, 60, 0, SizeRule::Burst, 0, -1},
    {E_FIREDEB, E_REDPUF, 60, 120000, SizeRule::Fixed, 0, -1},
    {E_FIRPUF, E_FIRPUF, 60, 120000, SizeRule::Fixed, 0, -1},
    {E_FIRJET, E_FIRJET, 60, 120000, SizeRule::Fixed, 0, -1},
    {E_MOON, E_MOON, kForever, 128, SizeRule::Fixed, 0, -1},
    {E_SUN, E_SUN, kForever, 128, SizeRule::Fixed, 0, -1},
    {E_BLUCLD, E_BLUCLD, 60, 200000, SizeRule::Fixed, 0, -1},
    {E_FIRE, E_FIRE, kForever, 900000, SizeRule::Fixed, 0, -1},
    {E_INFO, E_INFO, kForever, 64, SizeRule::Fixed, 0, -1},
    {E_MARKER1, E_DROP, kForever, 64, SizeRule::Fixed, 0, -1},
    {E_SHOCKWAVE, E_SHOCKWAVE, 60, 1.0f, SizeRule::Fixed, 0.4f, 0},
    {E_MEDIUMSHOCKWAVE, E_MEDIUMSHOCKWAVE, 15, 0.4f, SizeRule::Fixed, 0.4f, 1},
    {E_TINYSHOCKWAVE, E_TINYSHOCKWAVE, 15, 0.2f, SizeRule::Fixed, 0.4f, 2},
    {E_SMALLSHOCKWAVE, E_SMALLSHOCKWAVE, 15, 0.2f, SizeRule::Fixed, 0.4f, 3},
    {E_SMOKE, E_SMOKE, 32, 60000, SizeRule::Fixed, 0, -1},
    {E_SMALLRED, E_SMALLRED, 16, 40000, SizeRule::Fixed, 0, -1},
    {E_SPHERE1, E_SPHERE1, 300, 25000, SizeRule::Fixed, 0, -1},
    {E_MSHOCK, E_MSHOCK, 12, 1.0f, SizeRule::Fixed, 0, -1},
    {E_MPROTON, E_MPROTON, 10, 1.0f, SizeRule::Fixed, 0, -1},
    {E_PFLASH, E_PFLASH, 16, 80000, SizeRule::Fixed, 0, -1},
    {E_RAINDROP, E_RAINDROP, kForever, 10, SizeRule::Fixed, 0, -1},
};
// Kinds outside the table live 16 ticks with a middling sprite size.
const EffectRow kOtherEffect{0, 0, 16, 40000, SizeRule::Fixed, 0, -1};

// The first matching row wins, so a row for a narrower range must stand before one that encloses
// it.
const EffectRow& EffectRowOf(int32_t kind) {
  for (const EffectRow& row : kEffectRows) {
    if (kind >= row.first && kind <= row.last) return row;
  }
  return kOtherEffect;
}

float EffectSize(const EffectRow& row, int32_t value) {
  const float v = static_cast<float>(value);
  switch (row.rule) {
    case SizeRule::RedFlash:
      // Two falling ramps with a step between them: 0 gives 100000 and 75 gives 50000, then 150
      // starts again at 20000 and 300 gives 10000. The second ramp reaches 0 at 450, the end of
      // its useful range.
      return value < 150 ? (150 - v) * 0.0066666668f * 100000 : (450 - v) * 0.0022222223f * 30000;
    case SizeRule::MFlash:
      // 0 gives 35000 and 15 gives 15000.
      return 15000 + (15 - v) * 0.06666667f * 20000;
    case SizeRule::MFlash2:
      // 0 gives 100000 and 20 gives 20000.
      return 20000 + (20 - v) * 0.05f * 80000;
    case SizeRule::Burst:
      // One of ten sizes from 200000 to 920000 in steps of 80000; each call uses up a random
      // number.
      return 200000.0f + static_cast<float>(quarn::rand() % 10) * 80000;
    case SizeRule::Fixed:
      break;
  }
  return row.size;
}

// ---- Update helpers ------------------------------------------------------------------------

template <class T>
void TickPooled(ObjectList<T>& list) {
  // Remove runs while the object still holds its slot; after Free the slot can be handed out
  // again. ForEach has to bear the current object leaving the list.
  list.ForEach([&list](T* o) {
    if (!o->Tick()) {
      o->Remove();
      list.Free(o);
    }
  });
}

template <class T>
void ClearPooled(ObjectList<T>& list) {
  list.ForEach([&list](T* o) {
    o->Remove();
    list.Free(o);
  });
}

template <class T>
void ClearRecords(ObjectList<T>& list) {
  list.ForEach([&list](T* o) { list.Free(o); });
}

template <class T>
void MakePool(ObjectPool<T>& pool, ObjectList<T>& list, int32_t size, const char* logLine) {
  // The list is emptied before it is tied to its pool, so no pointer from an earlier mission
  // remains. The text goes through "%s" so that a percent sign in it would not be read as a
  // format.
  pool.Create(size);
  list = ObjectList<T>{};
  list.pool = &pool;
  if (logLine) LogPrint("%s", logLine);
}

int32_t g_weatherTick = 0;
Vec3i g_lastRainCamera;
// While this is false, g_lastRainCamera is meaningless and SpawnRain adds no push.
bool g_rainCameraKnown = false;

// The three weather sounds (88, 89, 90) follow the listener; every 30 ticks one of them is
// chosen, and it plays while it rains.
ObjectSound g_weather[3];
Vec3i g_weatherPoint;

void StartWeatherSounds() {
  // The sounds are given the address of g_weatherPoint, which is why the point is a global that
  // RainStep rewrites.
  for (int32_t i = 0; i < 3; ++i) g_weather[i].Attach(88 + i, 30, &g_weatherPoint);
}

void StopWeatherSounds() {
  for (ObjectSound& sound : g_weather) sound.Stop();
}

void RainStep() {
  // Runs in dry weather too: after RainOn drops to zero, the next thirtieth tick passes false to
  // each of the three sounds. The listener's point is refreshed at the same rhythm.
  if (++g_weatherTick < 30) return;
  g_weatherTick = 0;
  const int32_t* camera = CameraTransform().lastPosition;
  g_weatherPoint = Vec3i{camera[0], camera[1], camera[2]};
  const int32_t chosen = quarn::rand() % 3;
  for (int32_t i = 0; i < 3; ++i) g_weather[i].Update(RainOn != 0 && i == chosen);
}

// ---- Drawing -------------------------------------------------------------------------------

uint32_t TeamTint(int32_t extra) {
  static constexpr uint32_t kTints[] = {0xC1FF40FF, 0xC1FF4040, 0xC140FF40, 0xC14040FF};
  // The cast keeps the shift from dragging the sign bit along: 0x80000001 has top bits 2 and gives
  // grey, 0x00000002 gives the third tint, and -1 has top bits 3 and gives the fourth.
  if ((static_cast<uint32_t>(extra) >> 30) == 2) return 0xC0707070;
  return kTints[extra & 3];
}

void DrawObject(const GameObject& o, uint32_t colour) {
  DrawMeshAt(o.mesh, o.position.x, o.position.y, o.position.z, o.heading, o.pitch, 0, colour);
  ++EntitiesDrawn;
}

template <class T>
void DrawFamily(ObjectList<T>& list, uint32_t (*colourOf)(const T&)) {
  // A null colourOf means colour 0, no tint. Callers name T explicitly, because neither a lambda
  // nor nullptr lets the compiler deduce it for the function pointer.
  for (T* o = list.head; o; o = ObjectList<T>::Next(o)) DrawObject(*o, colourOf ? colourOf(*o) : 0);
}

}  // namespace

EntityPools* Entities() { return g_pools; }

void CreateEntityPools() {
  FreeEntityPools();
  // Placed objects take visibility entries; mission load makes the list first, and a set-up
  // without it gets one here.
  if (!VisListExists()) CreateVisList(kVisEntryCount);
  g_pools = new EntityPools;
  EntityPools& p = *g_pools;
  MakePool(p.projectilePool, p.projectiles, kProjectilePoolSize, "Allocated projectiles\n");
  MakePool(p.fragmentPool, p.fragments, kFragmentPoolSize, "Allocated fragments\n");
  MakePool(p.effectPool, p.effects, kEffectPoolSize, "Allocated particles\n");
  MakePool(p.smokePool, p.smoke, kSmokePoolSize, "Allocated smoke\n");
  MakePool(p.hoverTankPool, p.hoverTanks, kHoverTankPoolSize, "Allocated hovertanks\n");
  MakePool(p.baseDefencePool, p.baseDefences, kBaseDefencePoolSize, "Allocated base defenses\n");
  MakePool(p.towerPool, p.towers, kTowerPoolSize, "Allocated towers\n");
  MakePool(p.ravenPool, p.ravens, kRavenPoolSize, "Allocated ravens\n");
  MakePool(p.minePool, p.mines, kMinePoolSize, "Allocated mines\n");
  MakePool(p.structurePool, p.structures, kStructurePoolSize, nullptr);
  MakePool(p.modulePool, p.modules, kModulePoolSize, "Allocated modules\n");
  MakePool(p.rainPool, p.rain, kRainDropPoolSize, "Allocated rain drops\n");

  SetUpTextures();
  LoadSharedMeshes();
  LoadBaseDefenceModels();

  g_tables = std::make_unique<SpawnTables>();
  g_tables->debrisChoice.Fill(128, 256);
  g_tables->small.Fill(0, 15);
  g_tables->smokeLarge.Fill(40000, 80000);
  g_tables->smokeSmall.Fill(20000, 60000);
  g_tables->rainOffsets.Fill(500, 20000);
  InitSmokeTables();
  CreateTowerList();

  // Every pooled class answers through its GameObject view.
  for (int32_t type : {MSG_PHYSICS, MSG_PROJECTILE, MSG_HTANK, MSG_BASED, MSG_TOWER, MSG_RAVEN, MSG_MINE,
                       MSG_STATICO, MSG_MODULE}) {
    RegisterMessageHandler(type, &GameObjectMessageHandler);
  }
  // Explosions hand out their blast through an area force, which answers under its own type.
  RegisterEForceHandler();
  SpawnStagger = 0;
  // Reset because it outlives a mission: otherwise the first rain would be pushed by the jump from
  // the last mission's camera.
  g_rainCameraKnown = false;
  g_weatherTick = 0;
  StartWeatherSounds();
  ResetProjectileTables();
}

namespace {
// True only while ClearEntities runs, so that code reached from the Remove calls can tell a mass
// clear from a single loss.
bool g_clearing = false;
}  // namespace

bool EntitiesBeingCleared() { return g_clearing; }

// Empties the lists but keeps pools, meshes and tables, so spawning can go on afterwards.
void ClearEntities() {
  if (!g_pools) return;
  EntityPools& p = *g_pools;
  g_clearing = true;
  ClearPooled(p.projectiles);
  ClearPooled(p.towers);
  ClearPooled(p.ravens);
  ClearPooled(p.mines);
  ClearPooled(p.structures);
  ClearPooled(p.hoverTanks);
  ClearPooled(p.baseDefences);
  ClearPooled(p.modules);
  ClearPooled(p.fragments);
  p.effects.ForEach([&p](Effect* e) {
    e->Release();
    p.effects.Free(e);
  });
  p.smoke.ForEach([&p](SmokePuff* s) {
    s->Release();
    p.smoke.Free(s);
  });
  ClearRecords(p.rain);
  g_clearing = false;
}

void FreeEntityPools() {
  if (!g_pools) return;
  // Objects go first, while g_pools, the tower list and the meshes still exist for their Remove
  // calls to use.
  ClearEntities();
  FreeTowerList();
  StopWeatherSounds();
  EntityPools& p = *g_pools;
  p.projectilePool.Destroy();
  p.fragmentPool.Destroy();
  p.effectPool.Destroy();
  p.smokePool.Destroy();
  p.hoverTankPool.Destroy();
  p.baseDefencePool.Destroy();
  p.towerPool.Destroy();
  p.ravenPool.Destroy();
  p.minePool.Destroy();
  p.structurePool.Destroy();
  p.modulePool.Destroy();
  p.rainPool.Destroy();
  delete g_pools;
  g_pools = nullptr;
  g_tables.reset();
  FreeSharedMeshes();
  FreeBaseDefenceModels();
  for (const Mesh*& mesh : g_meshes) mesh = nullptr;
  ForgetEffectMaterials();
}

void UpdateEntities() {
  if (!g_pools) return;
  EntityPools& p = *g_pools;
  // Advanced before the objects tick, so they see the same new number.
  ++WorldTick;
  if (SpawnStagger > 0) --SpawnStagger;
  TickPooled(p.projectiles);
  TickPooled(p.towers);
  TickPooled(p.ravens);
  TickPooled(p.mines);
  TickPooled(p.structures);
  TickPooled(p.hoverTanks);
  TickPooled(p.baseDefences);
  TickPooled(p.modules);
  TickPooled(p.fragments);
  p.effects.ForEach([&p](Effect* e) {
    if (e->Tick()) return;
    e->Release();
    p.effects.Free(e);
  });
  p.smoke.ForEach([&p](SmokePuff* s) {
    if (s->Tick()) return;
    s->Release();
    p.smoke.Free(s);
  });
  RainStep();
  p.rain.ForEach([&p](RainDrop* r) {
    if (!r->Tick()) p.rain.Free(r);
  });
}

void UpdateEntityTransforms() {
  if (!g_pools) return;
  EntityPools& p = *g_pools;
  // The second angle is left at 0 here. HoverTank::GetRenderPart writes the same transform with
  // the hover height and bank, so for a tank the contents depend on which ran last.
  auto place = [](GameObject& o) {
    o.transform.SetPosition(o.position.x, o.position.y, o.position.z);
    o.transform.SetAngles(o.pitch, 0, o.heading);
  };
  for (Projectile* o = p.projectiles.head; o; o = o->poolNext) place(*o);
  for (Tower* o = p.towers.head; o; o = ObjectList<Tower>::Next(o)) place(*o);
  for (Raven* o = p.ravens.head; o; o = ObjectList<Raven>::Next(o)) place(*o);
  for (Mine* o = p.mines.head; o; o = ObjectList<Mine>::Next(o)) place(*o);
  for (Structure* o = p.structures.head; o; o = ObjectList<Structure>::Next(o)) place(*o);
  for (HoverTank* o = p.hoverTanks.head; o; o = ObjectList<HoverTank>::Next(o)) place(*o);
  for (BaseDefence* o = p.baseDefences.head; o; o = ObjectList<BaseDefence>::Next(o)) place(*o);
  for (ModuleObject* o = p.modules.head; o; o = ObjectList<ModuleObject>::Next(o)) place(*o);
  for (Fragment* o = p.fragments.head; o; o = o->poolNext) place(*o);
}

void DrawEntities() {
  EntitiesDrawn = 0;
  if (!g_pools) return;
  EntityPools& p = *g_pools;
  // Plasma is a sprite. Flash shots get a grey of 0x202020 per step from E_B1FLASH, so two steps
  // up gives 0xFF404040; other shots draw untinted.
  for (Projectile* o = p.projectiles.head; o; o = o->poolNext) {
    if (o->subKind == E_PLASMA) {
      DrawSpriteAt(EffectMaterial(E_PFLASH), o->position.x, o->position.y, o->position.z, 20000,
                   0xFFFFFFFF);
      ++EntitiesDrawn;
    } else if (o->subKind >= E_B1FLASH && o->subKind <= E_B7FLASH) {
      // Flashes draw with the laser mesh tinted by their flash number.
      DrawObject(*o, 0xFF000000u | static_cast<uint32_t>((o->subKind - E_B1FLASH) * 0x202020));
    } else {
      DrawObject(*o, 0);
    }
  }
  for (Raven* o = p.ravens.head; o; o = ObjectList<Raven>::Next(o)) {
    DrawMeshAt(o->mesh, o->position.x, o->position.y, o->position.z, o->heading, o->pitch, o->bank, 0);
    ++EntitiesDrawn;
  }
  for (HoverTank* o = p.hoverTanks.head; o; o = ObjectList<HoverTank>::Next(o)) {
    // The hover height is subtracted because y grows downwards; it shifts only the drawing, not
    // the tank's position.
    DrawMeshAt(o->mesh, o->position.x, o->position.y - o->hoverHeight, o->position.z, o->heading, o->pitch,
               o->bank, 0);
    ++EntitiesDrawn;
  }
  for (BaseDefence* o = p.baseDefences.head; o; o = ObjectList<BaseDefence>::Next(o)) {
    // The defences of one kind share a jointed model, which DrawBaseDefence poses anew; posing and
    // drawing must stay together for each unit.
    DrawBaseDefence(*o, o->TeamColour());
    ++EntitiesDrawn;
  }
  DrawFamily<Tower>(p.towers, [](const Tower& o) { return TeamTint(o.extraValue); });
  // A tower's top turns above its base at the height of its kind.
  for (Tower* o = p.towers.head; o; o = ObjectList<Tower>::Next(o)) {
    // Top two bits equal to 1, as in 0x40000000, select the "mspin" top.
    const bool mega = (static_cast<uint32_t>(o->flagsWord) >> 30) == 1;
    DrawMeshAt(SharedMesh(mega ? "mspin" : "spin"), o->position.x, o->position.y + o->topOffset, o->position.z,
               o->spinAngle, 0, 0, TeamTint(o->extraValue));
  }
  DrawFamily<ModuleObject>(p.modules, [](const ModuleObject& o) {
    return o.subKind == M_BOMB ? TeamTint(o.TeamIndex()) : 0u;
  });
  DrawFamily<Structure>(p.structures, nullptr);
  DrawFamily<Mine>(p.mines, nullptr);
  for (Fragment* o = p.fragments.head; o; o = o->poolNext) DrawObject(*o, 0);
  for (Effect* e = p.effects.head; e; e = e->poolNext) {
    // The walkers' labels and the waypoint marker show their HUD panels.
    if (e->kind == E_INFO || e->kind == E_WAYPOINT) {
      if (DrawLabelEntity(*e)) ++EntitiesDrawn;
      continue;
    }
    // The sun lies beyond the far plane: it is drawn as a sky sprite of its size in pixels.
    DrawSpriteAt(e->material, e->position.x, e->position.y, e->position.z, e->size, 0xFFFFFFFF,
                 e->kind == E_SUN ? 4 : 0);
    ++EntitiesDrawn;
  }
  for (SmokePuff* s = p.smoke.head; s; s = s->poolNext) {
    s->Draw();
    ++EntitiesDrawn;
  }
  // A drop is an opaque streak over the way it fell in its last tick; the line state is set
  // once for all of them.
  if (p.rain.head) {
    RenderBackend& backend = ActiveRenderBackend();
    backend.LineState(1);
    for (RainDrop* r = p.rain.head; r; r = r->poolNext) {
      if (r->position.y > r->floor) continue;  // only above its floor
      const Vec3 at{float(r->position.x), float(r->position.y), float(r->position.z)};
      Draw3DLineInState(Vec3{at.x, at.y - float(kRainFallPerTick), at.z}, at, kRainColour);
      ++EntitiesDrawn;
    }
    backend.LineState(0);
  }
}

// ---- Creation ------------------------------------------------------------------------------

namespace {

// Shared path of the placed families. The mesh is assigned before Place because that step sets the
// model box and clears gridEntry: AddCollisionNode reads the box, and clearing afterwards would
// lose the node. A full pool or a refused Place gives -1, and Remove also runs on the half-placed
// object.
template <class T>
int32_t CreateIn(ObjectList<T>& list, int32_t kind, int32_t a1, int32_t a2, int32_t a3,
                 int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8, int32_t a9,
                 int32_t a10, int32_t a11) {
  T* o = list.Alloc();
  if (!o) return -1;
  AssignSharedMesh(*o, kind, a1, a11);
  if (!o->Place(kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)) {
    LogPrint("Unable to create entity!\n");
    o->Remove();
    list.Free(o);
    return -1;
  }
  return o->id;
}

}  // namespace

// Picks the pool by kind and passes the arguments on unchanged. As in CreateStaticObject's call of
// Place, a1 is the subkind, a3 to a5 are the position and a11 is the team. Kinds with no case here
// give -1.
int32_t CreateEntityByKind(int32_t kind, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                           int32_t a5, int32_t a6, int32_t a7, int32_t a8, int32_t a9,
                           int32_t a10, int32_t a11) {
  if (!g_pools) return -1;
  EntityPools& p = *g_pools;
  switch (kind) {
    case E_MODULE:
      return CreateIn(p.modules, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    case E_RAVEN: case E_SPACESHIP: case E_AFREIGHT: case E_DROPSHIP:
      return CreateIn(p.ravens, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    case E_HTANK: case E_TRANSPORT: case E_HFREIGHT:
      return CreateIn(p.hoverTanks, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    case E_MINE1: case E_MINE2:
      return CreateIn(p.mines, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    case E_BASED: case E_MONOD: case E_DUALD: case E_AIRD:
      return CreateIn(p.baseDefences, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    case E_OUTPOST: case E_MARKER: case E_JAMMER: case E_SHIELDGENERATOR: case E_ELEVATOR:
      return CreateIn(p.structures, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    case E_TOWER:
      return CreateIn(p.towers, kind, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    default:
      return -1;
  }
}

// Fires up to nine projectiles: three ways times three shots, both for direct fire only. The
// result is the first one that got a slot, or null when its launch failed, even if later shots
// flew; null therefore does not prove that nothing was fired.
Projectile* SpawnProjectile(int32_t kind, int32_t ownerId, int32_t x, int32_t y, int32_t z,
                            int32_t heading, int32_t pitch, int32_t speed, int32_t target,
                            int32_t subKind, int32_t flags, int32_t team, int32_t requestedId) {
  if (!g_pools) return nullptr;
  const bool direct = IsDirectFireKind(subKind);
  const int32_t lifetime = ProjectileLifetime(subKind, flags);
  if (subKind == E_FLARE) pitch = 796;
  const int32_t ways = direct && (flags & kShotThreeWays) ? 3 : 1;
  const int32_t shots = direct && (flags & kShotThreeShots) ? 3 : 1;
  // Way and shot offsets add up: way 1 with shot 2 turns the heading by -18 + 100 = 82. Way 0
  // keeps the heading and takes 18 of pitch instead, which makes the three ways a triangle.
  static constexpr int32_t kWayHeading[3] = {0, -18, 18};
  static constexpr int32_t kShotHeading[3] = {0, -100, 100};
  const int32_t wayZeroPitch = (flags & kShotThreeWays) ? 18 : 0;

  flags |= kShotFirstOfVolley;
  Projectile* first = nullptr;
  bool firstTried = false;
  for (int32_t way = 0; way < ways; ++way) {
    for (int32_t shot = 0; shot < shots; ++shot) {
      Projectile* p = g_pools->projectiles.Alloc();
      if (!p) {
        LogPrint("Failed to allocate a new projectile!\n");
        // The first-of-volley flag and requestedId are not used up here, so the next shot that
        // gets a slot takes them.
        continue;
      }
      AssignSharedMesh(*p, E_BULLET, subKind, team);
      const int32_t h = heading + kWayHeading[way] + kShotHeading[shot];
      const int32_t pt = pitch + (way == 0 ? wayZeroPitch : 0);
      // Only the announced shot itself takes the requested id; the rest of its volley follows
      // on the receiving machine as it did on the sender's.
      const bool launched = p->Launch(kind, ownerId, x, y, z, h, pt, speed, lifetime, target,
                                      subKind, flags, team, firstTried ? -1 : requestedId);
      // Cleared after the first launch attempt even if it failed, in step with firstTried.
      flags &= ~kShotFirstOfVolley;
      if (!launched) {
        p->Remove();
        g_pools->projectiles.Free(p);
        // Otherwise first could point at a slot that has gone back to the pool.
        p = nullptr;
      }
      if (!firstTried) {
        firstTried = true;
        first = p;
      }
    }
  }
  return first;
}

// Starts 1600 units above the point, since y grows downwards, with -1 for owner and target and 3
// for team; SpawnProjectile replaces the pitch of 0.
Projectile* SpawnFlare(const Vec3i& point) {
  return SpawnProjectile(E_BULLET, -1, point.x, point.y - 1600, point.z, 0, 0, 100, -1, E_FLARE,
                         0, 3);
}

Fragment* SpawnDebris(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t heading,
                      int32_t pitch, const Mesh* mesh, int32_t word1, int32_t word2, int32_t) {
  if (!g_pools) return nullptr;
  Fragment* f = g_pools->fragments.Alloc();
  if (!f) return nullptr;
  int32_t lifetime;
  // Lifetimes in ticks: 120 to 359 for a given mesh, 240 to 479 for E_BODY, 120 for E_EJECTSEAT
  // and 7 to 36 for the rest. A given mesh wins over the kind; it is kept by pointer, so it must
  // outlive the fragment.
  if (mesh) {
    lifetime = 120 + quarn::rand() % 240;
  } else if (kind == E_BODY) {
    mesh = SharedMesh("pilot");
    lifetime = 240 + quarn::rand() % 240;
  } else if (kind == E_EJECTSEAT) {
    mesh = SharedMesh("eject");
    lifetime = 120;
  } else {
    static const char* const kDebris[] = {"debris1", "debris2", "debris3", "debris4"};
    // The table yields 128 to 255 and the mask keeps 0 to 3, so 130 picks "debris3". The number is
    // drawn for E_FLASHFRAG2 as well, though it is not used there.
    const int32_t choice = g_tables->debrisChoice.Next() & 3;
    mesh = SharedMesh(kind == E_FLASHFRAG2 ? "debris1" : kDebris[choice]);
    lifetime = 7 + quarn::rand() % 30;
  }
  f->mesh = mesh;
  if (!f->Launch(kind, x, y, z, heading, pitch, lifetime, 0, word1, word2)) {
    f->Remove();
    g_pools->fragments.Free(f);
    return nullptr;
  }
  return f;
}

Effect* SpawnEffect(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t, int32_t value) {
  if (!g_pools) return nullptr;
  Effect* e = g_pools->effects.Alloc();
  if (!e) return nullptr;
  const EffectRow& row = EffectRowOf(kind);
  e->Start(kind, Vec3i{x, y, z}, row.lifetime, EffectSize(row, value), value);
  // Growth and ring class are set ahead of StartKind, so that it finds the row's values in place.
  e->growth = row.growth;
  e->ringClass = row.ringClass;
  e->StartKind();
  e->material = EffectMaterial(kind);
  return e;
}

Effect* SpawnSpecialEffect(int32_t materialKind, int32_t x, int32_t y, int32_t z,
                           int32_t lifetime, float size) {
  // Looked up before a slot is taken, so a kind without a material costs nothing. materialKind
  // picks the picture only; the effect itself is an E_SPECIALEFFECT, with lifetime and size from
  // the caller instead of the table.
  const SpriteMaterial* material = EffectMaterial(materialKind);
  if (!material || !g_pools) return nullptr;
  Effect* e = g_pools->effects.Alloc();
  if (!e) return nullptr;
  e->Start(E_SPECIALEFFECT, Vec3i{x, y, z}, lifetime, size, 0);
  e->material = material;
  return e;
}

SmokePuff* SpawnSmoke(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t lifetime) {
  if (!SmokeOn || !g_pools) return nullptr;
  int32_t ticks;
  float size;
  switch (kind) {
    case E_BLACKSMOKERING: ticks = kForever; size = g_tables->smokeLarge.Next(); break;
    case E_BLACKSMOKERING1: ticks = 450; size = g_tables->smokeLarge.Next(); break;
    case E_WHITESMOKERING: ticks = 60; size = g_tables->smokeLarge.Next(); break;
    case E_EXHAUST1: case E_EXHAUST2: ticks = 90; size = g_tables->smokeSmall.Next(); break;
    case E_EXHAUST3: ticks = 10; size = 5000; break;
    default: ticks = 300; size = g_tables->smokeLarge.Next(); break;
  }
  // A given lifetime is in units of 30 ticks and overrides the kind's own, kForever included: 2
  // gives 60 ticks.
  if (lifetime != 0) ticks = lifetime * 30;

  SmokePuff* puff = g_pools->smoke.Alloc();
  bool reused = false;
  if (!puff) {
    // The pool is spent: the oldest live puff (older than 4 ticks, not a lasting ring) is
    // started again in place.
    for (SmokePuff* s = g_pools->smoke.head; s; s = s->poolNext) {
      // With live ages of 3, 50 and 90 the puff of 90 is taken. If only rings and puffs of up to 4
      // ticks are left, the request fails.
      if (s->kind == E_BLACKSMOKERING || s->age <= 4) continue;
      if (!puff || s->age > puff->age) puff = s;
    }
    if (!puff) return nullptr;
    reused = true;
  }
  puff->Start(kind, x, y, z, ticks, size);
  // Written on both paths, so a slot does not keep the mark of an earlier reuse.
  puff->reused = reused ? 1 : 0;
  return puff;
}

// Adds up to 20 drops per call around a point 5000 units along the view heading, fewer when the
// pool runs out. The centre leads a moving camera by 40 times its shift since the last call: a
// shift of 30 in x pushes it by 1200, so that the camera does not outrun the rain.
void SpawnRain(const RainView& view) {
  if (!g_pools) return;
  int32_t pushX = 0;
  int32_t pushZ = 0;
  if (g_rainCameraKnown) {
    pushX = (view.position.x - g_lastRainCamera.x) * 40;
    pushZ = (view.position.z - g_lastRainCamera.z) * 40;
  }
  g_lastRainCamera = view.position;
  g_rainCameraKnown = true;
  const int32_t centreX = AddSin(static_cast<float>(view.position.x), 5000, view.heading) + pushX;
  const int32_t centreZ = AddCos(static_cast<float>(view.position.z), 5000, view.heading) + pushZ;
  for (int32_t i = 0; i < 20; ++i) {
    RainDrop* drop = g_pools->rain.Alloc();
    if (!drop) return;
    // The offsets run from 500 to 19999, so a drop starts between -9500 and 9999 from the centre.
    const int32_t dx = g_tables->rainOffsets.Next() - 10000;
    const int32_t dz = g_tables->rainOffsets.Next() - 10000;
    drop->Start(Vec3i{centreX + dx, view.position.y - 10000, centreZ + dz}, 10);
  }
}

// The low byte of flags is a mask handed on to each object, and higher bits choose the families:
// 0x2401 asks towers and mines with mask 1. Projectiles, fragments, effects and smoke are not
// asked.
void QueryPooledObjectsInRange(ObjectHandle asker, const Vec3i& point, int32_t range,
                               int64_t squaredLimit, int32_t flags, int32_t skipId) {
  if (!g_pools) return;
  EntityPools& p = *g_pools;
  const int32_t mask = flags & 0xFF;
  auto ask = [&](auto& list) {
    for (auto* o = list.head; o; o = list.Next(o)) o->ReportInRange(asker, point, range, squaredLimit, skipId, mask);
  };
  if (flags & 0x2000) ask(p.towers);
  if (flags & 0x4000) ask(p.ravens);
  if (flags & 0x400) ask(p.mines);
  if (flags & 0x10000) {
    for (Structure* o = p.structures.head; o; o = ObjectList<Structure>::Next(o)) {
      // This kind needs the 0x8000 bit as well as 0x10000.
      if (o->kind == E_XMESH && !(flags & 0x8000)) continue;
      o->ReportInRange(asker, point, range, squaredLimit, skipId, mask);
    }
  }
  if (flags & 0x800) ask(p.hoverTanks);
  if (flags & 0x1000) ask(p.baseDefences);
  if (flags & 0x200) ask(p.modules);
}

// Near means closer than 800 units, as 640000 is 800 squared; exactly 800 still counts as free.
// Without pools the answer is true.
bool NoMarkerNear(int32_t x, int32_t y, int32_t z) {
  if (!g_pools) return true;
  for (const Effect* e = g_pools->effects.head; e; e = e->poolNext) {
    if (e->kind != E_MARKER1 && e->kind != E_MARKER2 && e->kind != E_MARKER3) continue;
    const int64_t dx = e->position.x - x;
    const int64_t dy = e->position.y - y;
    const int64_t dz = e->position.z - z;
    // Squared in 64 bits: a difference of 50000 squares to 2.5 billion, past the 32-bit range.
    if (dx * dx + dy * dy + dz * dz < 640000) return false;
  }
  return true;
}

int32_t DetonateBombs(int32_t detonatorId, int32_t team) {
  if (!g_pools) return 0;
  int32_t count = 0;
  g_pools->modules.ForEach([&](ModuleObject* m) {
    if (m->subKind != M_BOMB || m->team != team) return;
    // Bombs are sent a message rather than freed here, so what follows is up to their own
    // handling; the count is of bombs told.
    SendToObject(m->handle, MSG_DESTROY, detonatorId);
    ++count;
  });
  return count;
}

// Takes whatever kind is asked, with no check against a list, and hands back the object rather
// than its id. The mesh stays null for a kind that AssignSharedMesh has no name for.
Structure* CreateStaticObject(int32_t kind, int32_t subKind, const Vec3i& position, int32_t hull,
                              int32_t a4, int32_t team) {
  if (!g_pools) return nullptr;
  Structure* s = g_pools->structures.Alloc();
  if (!s) return nullptr;
  LogPrint("Creating Static Object: %s %s v1: %d\n", KindToName(kind), KindToName(subKind), a4);
  AssignSharedMesh(*s, kind, subKind, team);
  if (!s->Place(kind, subKind, -1, position.x, position.y, position.z, 0, 0, 0, -1, a4, team)) {
    LogPrint("Unable to create entity!\n");
    s->Remove();
    g_pools->structures.Free(s);
    return nullptr;
  }
  // Set after Place so that these values replace whatever Place gave the structure.
  s->damage = 0;
  s->hull = hull;
  return s;
}

// Null for a name outside kSharedMeshNames or before loading. Callers borrow the mesh and must not
// keep it past FreeEntityPools.
const Mesh* SharedMesh(const char* name) {
  for (int32_t i = 0; i < kSharedMeshCount; ++i) {
    if (std::strcmp(kSharedMeshNames[i], name) == 0) return g_meshes[i];
  }
  return nullptr;
}

// Clears the mesh, render instance and grid entry first, since a pool slot may hold those of its
// former object. It must therefore not run on an object that still has a collision node, which
// would stay linked with its owner no longer knowing it. The last argument is ignored.
void AssignSharedMesh(GameObject& object, int32_t kind, int32_t subKind, int32_t) {
  object.mesh = nullptr;
  object.renderInstance = nullptr;
  object.gridEntry = nullptr;
  const int32_t which = (kind == E_MODULE || kind == E_BULLET) ? subKind : kind;
  const char* name = nullptr;
  switch (which) {
    case E_MASS: name = "mass"; break;
    case E_GAUSS: name = "gauss"; break;
    case E_CMORTAR: case E_MMORTAR: case E_MORTAR: name = "mortar"; break;
    case E_TROCKET: name = "missile"; break;
    case E_FLARE: case E_ROCKEYE: name = "rocket"; break;
    case E_PROTON: name = "proton"; break;
    case E_CLUSTER: name = "cluster"; break;
    case E_BOMBLET: name = "bomblet"; break;
    case E_JAMMER: name = "jam"; break;
    case E_SHIELDGENERATOR: name = "bigspin"; break;
    case E_ROLLER1: case E_ROLLER2: case E_ROLLER3: case E_ROLLER4: name = "roller"; break;
    case E_GRENADE1: case E_GRENADE2: case E_GRENADE3: case E_GRENADE4: name = "grenade"; break;
    case E_ELEVATOR:
      switch (subKind) {
        case E_ELEVATOR_LSHIELDA: name = "lshielda"; break;
        case E_ELEVATOR_LSHIELDB: name = "lshieldb"; break;
        case E_ELEVATOR_LLIBBASA: name = "llibbasa"; break;
        case E_ELEVATOR_LLIBBASB: name = "llibbasb"; break;
        default: name = "elevate"; break;
      }
      break;
    case M_BOMB: name = "bomb"; break;
    case E_RAVEN: name = "raven"; break;
    case E_DROPSHIP: case E_SPACESHIP: case E_AFREIGHT: name = "dship"; break;
    case E_HTANK: case E_TRANSPORT: case E_HFREIGHT: name = "hover"; break;
    case E_BASED: name = "based"; break;
    case E_MONOD: name = "monod"; break;
    case E_DUALD: name = "duald"; break;
    case E_AIRD: name = "aird"; break;
    case E_TOWER: name = "tower"; break;
    case E_MINE1: case E_MINE2: name = "mine"; break;
    case E_OUTPOST: name = "outpost"; break;
    case E_MARKER: name = "bmarker"; break;
    default:
      if (kind == E_MODULE) {
        // Module crates by module group: six crate meshes, then the container and the crate.
        static const char* const kCrates[] = {"mod00", "mod01", "mod02", "mod03",
                                              "mod04", "mod05", "contain", "cratea"};
        // Negative groups count as 0, and the eight names repeat: 14 % 8 = 6 gives "contain".
        name = kCrates[(subKind > 0 ? subKind : 0) % 8];
      } else if (kind == E_BULLET) {
        // Shots with no case of their own, the flashes among them, use the laser mesh.
        name = "laser";
      }
      break;
  }
  if (name) object.mesh = SharedMesh(name);
  // The mesh's box is the object's collision model: its support volume in the collision grid,
  // which shots hit, and its aim point. Shots themselves have none.
  const int32_t* box = (object.mesh && kind != E_BULLET) ? object.mesh->GetBox() : nullptr;
  // False for shots and for objects without a mesh or box; MuzzleAbove, for one, then falls back
  // to its default height instead of reading a zero box.
  object.hasCollisionModel = box != nullptr;
  object.modelMin = box ? Vec3i{box[0], box[1], box[2]} : Vec3i{};
  object.modelMax = box ? Vec3i{box[3], box[4], box[5]} : Vec3i{};
}
