/*
 * Groups the world mesh's structure polygons by material and gives each group a game object, so
 * that hits on polygons become damage to objects. Build stores the group number in the polygon
 * flags and the object id in groupMap; HitGroup, DestroyGroup and Command work from these, so
 * Build has to run first. Command selects the animated texture and mode that Draw advances, and
 * creates the ArcZapper, which Draw steps to strike targets in range. The global functions own the
 * manager and, when no polygon view was set from outside, the view it works on.
 */
#include "game/structures/structure_manager.h"

#include <cmath>

#include "game/ai/awareness.h"
#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/pods/speed_controller.h"
#include "game/world/entity_manager.h"
#include "game/world/game_object.h"
#include "game/world/weapon_effect.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/game_clock.h"
#include "obj3d/anim_texture.h"
#include "obj3d/particles.h"
#include "obj3d/world_polygon_view.h"

namespace {

std::unique_ptr<StructureManager> g_manager;
WorldPolygonView* g_worldPolygons = nullptr;
std::unique_ptr<WorldPolygonView> g_ownView;  // made from the mission's world mesh

constexpr int32_t kStrikeSearchFlags = 14830;
constexpr int32_t kMaxDebrisPolygons = 40;
constexpr int32_t kArcFrames = 23;
constexpr int32_t kShieldFrames = 16;

int32_t RoundToInt(float v) { return static_cast<int32_t>(std::lround(v)); }

intptr_t ZapperHandler(void* object, const ObjectMessage& message) {
  return static_cast<ArcZapper*>(object)->HandleMessage(message);
}

Vec3 ToVec3(const Vec3i& p) {
  return Vec3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

}  // namespace

// Maps two material ranges onto one group numbering: 1005 gives 5, while 2005 is past the first
// range and gives 2005 - 1744 = 261. Results outside the group count become -1.
int32_t StructureGroupOfMaterial(int32_t material) {
  if (material < 1000) return -1;
  int32_t g = material - 1000;
  if (g > 1000) g = material - 1744;
  return g >= 0 && g < kStructureGroupCount ? g : -1;
}

AnimTexture& ShieldTexture() {
  static AnimTexture texture;
  return texture;
}

AnimTexture& ArcTexture() {
  static AnimTexture texture;
  return texture;
}

WorldPolygonView* WorldMeshPolygons() { return g_worldPolygons; }
void SetWorldMeshPolygons(WorldPolygonView* view) { g_worldPolygons = view; }

// ---- ArcZapper -----------------------------------------------------------------------------

ArcZapper::ArcZapper(const PointList* list) : points(list) {
  RegisterMessageHandler(MSG_HANDG, &ZapperHandler);
  // The handle lets range queries and object messages reach this zapper through ZapperHandler; the
  // destructor frees it so that none arrives for a dead object.
  handle = AllocHandle(MSG_HANDG, this);
}

ArcZapper::~ArcZapper() {
  light.Release();
  if (handle >= 0) FreeHandle(handle);
}

intptr_t ArcZapper::HandleMessage(const ObjectMessage& message) {
  if (message.code == MSG_INRANGE) {
    // The nearest object in range becomes the target.
    GameObject* object = message.pointerArg<GameObject>(1);
    const int64_t distance = static_cast<int64_t>(message.args[1]);
    // The strict comparison keeps the first of several equally near objects. Step resets
    // targetDistance to INT64_MAX before each query so that an old target can't win.
    if (object && distance < targetDistance) {
      targetDistance = distance;
      targetObject = object;
      targetId = object->id;
    }
  } else if (message.code == MSG_OBJECTGONE) {
    // Drops the pointer as soon as its object goes, since Step reads targetObject again on later
    // calls.
    if (targetObject && static_cast<int32_t>(message.args[0]) == targetId) {
      targetObject = nullptr;
      targetId = 0;
    }
  }
  return 0;
}

void ArcZapper::Step(int32_t now) {
  // 1.
  if (!points || points->count <= 0) return;
  // The last point is the source of the arcs; points 0 to 2 belong to the three spires.
  const Vec3i& source = points->points[points->count - 1];
  for (int32_t i = 0; i < 3; ++i) {
    if (spire[i] && i < points->count) SubdivideArc(ToVec3(source), ToVec3(points->points[i]), 0, 1);
  }
  // Fewer spires mean slower strikes: three standing give an interval of 240 ticks, one gives 480,
  // and none ends the step here.
  const int32_t standing = StandingSpires();
  if (standing == 0) return;
  // 2.
  interval = 600 - 120 * standing;
  // 3.
  if (showing <= 0) {
    light.Release();
    if (now - lastStrike >= interval) {
      showing = displayTime;
      lastStrike = now;
      lastStep = now;
      ++strikes;
      targetDistance = INT64_MAX;
      targetObject = nullptr;
      targetId = 0;
      // Candidates come back as MSG_INRANGE messages to HandleMessage, which leaves the nearest in
      // targetObject for the test below.
      QueryObjectsInRange(handle, source, Values.hand_range, kStrikeSearchFlags, kNoArg);
      if (targetObject) {
        DamageById(targetId, -1, E_HANDOFGOD, Values.hand_damage, 1, 0x30000, Values.hand_damage);
        // Tested again because the damage may have destroyed the target, in which case
        // MSG_OBJECTGONE has cleared the pointer.
        if (targetObject) {
          SpawnDisperserCloud(*targetObject, true);
          light.Attach(targetObject->position, 7, 512, 256, targetObject);
        }
      }
    }
    return;
  }
  // 4.
  showing -= now - lastStep;
  lastStep = now;
  if (showing <= 0) {
    showing = 0;
    return;
  }
  if (targetObject) {
    const Vec3i above{targetObject->position.x, targetObject->position.y - 600, targetObject->position.z};
    SubdivideArc(ToVec3(source), ToVec3(above), 0, 1);
    if (++displayCounter % 4 == 0) SpawnDisperserCloud(*targetObject, false);
  }
}

// ---- StructureManager ----------------------------------------------------------------------

StructureManager::StructureManager() = default;
StructureManager::~StructureManager() = default;

// Starts from a clean state, then measures each group's bounding box and creates one object at its
// centre. Without a mesh it stops after the reset, leaving no groups mapped.
void StructureManager::Build(WorldPolygonView* worldMesh) {
  // 1.
  mode = 0;
  handGroup[0] = handGroup[1] = -1;
  spireGroup[0] = spireGroup[1] = spireGroup[2] = -1;
  zapper.reset();
  groupMap = IdMemory();
  mesh = worldMesh;
  ShieldTexture().Load("1shield", 64, 64, 64, 64, 0, 16, 0, 0xF0C0C0C0);
  ArcTexture().Load("1arc", 64, 64, 64, 64, 0, 23, 0, 0xF0C0C0C0);
  for (int32_t i = 0; i < kStructureGroupCount; ++i) groups[i] = StructureGroup{i, {}, {}, 0};
  if (!mesh) return;
  // 2.
  for (WorldPolygon& p : mesh->polygons) {
    const int32_t g = StructureGroupOfMaterial(p.material);
    if (g < 0) continue;
    // The group number goes into the upper 16 bits of the flags, where the other methods read it
    // back with an unsigned shift.
    p.AddFlags((g << 16) + kPolyStructure);
    StructureGroup& group = groups[g];
    const int32_t n = PolygonCornerCount(p.flags);
    for (int32_t v = 0; v < n; ++v) {
      const Vec3i c{RoundToInt(p.corners[v].x), RoundToInt(p.corners[v].y), RoundToInt(p.corners[v].z)};
      // Weight 0 means no corner has been seen yet, so the first corner sets both ends of the box.
      // Each corner adds 20; a group of two four-cornered polygons weighs 160.
      if (group.weight == 0) {
        group.min = group.max = c;
      } else {
        group.min = Vec3i{std::min(group.min.x, c.x), std::min(group.min.y, c.y), std::min(group.min.z, c.z)};
        group.max = Vec3i{std::max(group.max.x, c.x), std::max(group.max.y, c.y), std::max(group.max.z, c.z)};
      }
      group.weight += 20;
    }
  }
  // 3.
  for (const StructureGroup& group : groups) {
    if (group.weight == 0) continue;
    const Vec3i centre{group.min.x + (group.max.x - group.min.x) / 2, group.min.y + (group.max.y - group.min.y) / 2,
                       group.min.z + (group.max.z - group.min.z) / 2};
    Structure* s = CreateStaticObject(E_XMESH, E_XMESH, centre, group.weight, group.number, 6);
    if (s) groupMap.RememberForever(group.number, s->id);
  }
}

void StructureManager::Draw(int32_t now, float frameTime) {
  if (mode == 1) {
    // The shield runs through its frames at one frame a tick.
    shieldOffset = std::fmod(shieldOffset + frameTime, float(kShieldFrames));
    ShieldTexture().SetFrame(static_cast<int>(shieldOffset), 1, 0);
    ShieldTexture().SetColor(0xC14040FF);
  } else if (mode == 2) {
    ArcTexture().SetFrame(arcFrame, 1, 0);
    arcFrame = (arcFrame + 1) % kArcFrames;
    ArcTexture().SetColor(0xFFFFFFFF);
    if (zapper) zapper->Step(now);
  }
}

void StructureManager::HitGroup(const WorldPolygon& polygon, int32_t subKind) {
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(polygon.flags) >> 16);
  int32_t objectId = 0;
  // Groups without an object, including those already destroyed, ignore the hit.
  if (!groupMap.GetValue(group, &objectId)) return;
  SendToId(objectId, MSG_DAMAGE, -1, subKind, KindDamage(subKind));
}

void StructureManager::DestroyGroup(int32_t group) {
  // 1.
  if (!groupMap.Forget(group)) return;
  // 2.
  if (zapper) {
    // Losing either hand group ends the zapper altogether, whereas losing a spire only clears its
    // entry and so lengthens the strike interval.
    if (group == handGroup[0] || group == handGroup[1]) {
      zapper.reset();
    } else {
      for (int32_t i = 0; i < 3; ++i) {
        if (group == spireGroup[i]) zapper->spire[i] = 0;
      }
    }
  }
  // 3.
  if (mesh) {
    int32_t debris = 0;
    for (WorldPolygon& p : mesh->polygons) {
      if (!(p.flags & kPolyStructure) || static_cast<int32_t>(static_cast<uint32_t>(p.flags) >> 16) != group) continue;
      p.AddFlags(kPolyDestroyed);
      // The limit applies to debris only; polygons past the fortieth are still marked destroyed.
      if (debris < kMaxDebrisPolygons) {
        SpawnDebrisParticles(p);
        ++debris;
      }
    }
  }
  // 4.
  BroadcastToAll(MSG_XMESHGONE, group);
}

// The mesh is given one animated texture and the manager has one mode, so the latest hand or
// shield command decides what Draw animates.
void StructureManager::Command(int32_t kind, int32_t group) {
  switch (kind) {
    case E_HANDOFGOD:
      // Takes the first free slot; with both in use a further group is not recorded, though its
      // polygons still get the glow.
      for (int32_t& slot : handGroup) {
        if (slot < 0) {
          slot = group;
          break;
        }
      }
      if (mesh) {
        for (WorldPolygon& p : mesh->polygons) {
          if ((p.flags & kPolyStructure) && static_cast<int32_t>(static_cast<uint32_t>(p.flags) >> 16) == group &&
              (p.flags & kPolyArcGlow)) {
            p.AddFlags(kPolyGlow);
          }
        }
        mesh->SetAnimTexture(&ArcTexture());
      }
      mode = 2;
      // A second hand group shares the existing zapper, which borrows this manager's point list.
      if (!zapper) zapper = std::make_unique<ArcZapper>(&points);
      break;
    case E_SHIELDBARRIER:
      if (mesh) {
        for (WorldPolygon& p : mesh->polygons) {
          if ((p.flags & kPolyStructure) && static_cast<int32_t>(static_cast<uint32_t>(p.flags) >> 16) == group) {
            p.AddFlags(kPolyGlow);
          }
        }
        mesh->SetAnimTexture(&ShieldTexture());
      }
      mode = 1;
      break;
    case E_SPIRE1: case E_SPIRE2: case E_SPIRE3:
      spireGroup[kind - E_SPIRE1] = group;
      break;
    default:
      break;
  }
}

StructureManager* TheStructureManager() { return g_manager.get(); }

void BuildStructureManager(Mesh* worldMesh) {
  g_manager = std::make_unique<StructureManager>();
  // A view set through SetWorldMeshPolygons takes precedence; only without one is a view made from
  // the mesh and owned here.
  if (!g_worldPolygons && worldMesh) {
    g_ownView = std::make_unique<WorldPolygonView>();
    ViewOfMesh(worldMesh, g_ownView.get());
    g_worldPolygons = g_ownView.get();
  }
  g_manager->Build(WorldMeshPolygons());
}

void FreeStructureManager() {
  g_manager.reset();
  // Clears the shared pointer only if it refers to the view about to be freed; a view set from
  // outside stays in place. The manager goes first because it points into the view.
  if (g_ownView && g_worldPolygons == g_ownView.get()) g_worldPolygons = nullptr;
  g_ownView.reset();
}

void DrawStructures() {
  static int32_t lastDraw = 0;
  const int32_t ticks = GameClock - lastDraw;
  lastDraw = GameClock;
  // A clock that went backwards or jumped by 1000 ticks or more, as after a reload, counts as no
  // elapsed time, so the shield animation doesn't leap.
  if (g_manager) g_manager->Draw(GameClock, ticks > 0 && ticks < 1000 ? float(ticks) : 0.0f);
}
