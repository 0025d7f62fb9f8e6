// Destructible parts of the world mesh: polygons with a material id of 1000 or more form
// numbered groups, each with an in-game mesh object (E_XMESH) that shots can hit and scripts
// address. A group whose object dies is marked destroyed and throws debris. Scripts turn groups
// into a glowing shield barrier, spires and a "hand of god" that strikes the nearest enemy with
// lightning while its spires stand.
#pragma once
#include <cstdint>
#include <memory>

#include "game/containers/id_memory.h"
#include "game/object/object_message.h"
#include "game/world/object_light.h"
#include "inc/math/point_list.h"
#include "inc/math/vec3i.h"

struct WorldPolygon;
struct WorldPolygonView;
struct AnimTexture;
struct Mesh;
class GameObject;

constexpr int32_t kStructureGroupCount = 512;
constexpr int32_t kArcDisplayTicks = 60;

struct StructureGroup {
  int32_t number = 0;
  Vec3i min;
  Vec3i max;
  int32_t weight = 0;  // 20 per vertex; 0 = empty
};

// The group of a material id: m - 1000, or m - 1744 when m - 1000 is above 1000; -1 outside
// 0..511.
int32_t StructureGroupOfMaterial(int32_t material);

class ArcZapper {
 public:
  explicit ArcZapper(const PointList* points);
  ~ArcZapper();
  ArcZapper(const ArcZapper&) = delete;
  ArcZapper& operator=(const ArcZapper&) = delete;

  // One frame at the game tick `now`.
  void Step(int32_t now);
  intptr_t HandleMessage(const ObjectMessage& message);
  int32_t StandingSpires() const { return spire[0] + spire[1] + spire[2]; }

  const PointList* points;
  uint8_t spire[3] = {1, 1, 1};
  int32_t interval = 480;
  int32_t displayTime = kArcDisplayTicks;
  int32_t lastStrike = 0;
  int32_t showing = 0;  // display ticks left
  GameObject* targetObject = nullptr;
  int32_t targetId = 0;
  int64_t targetDistance = INT64_MAX;
  ObjectLight light;
  int32_t displayCounter = 0;
  int32_t lastStep = 0;
  ObjectHandle handle = -1;
  int32_t strikes = 0;  // strikes begun (statistics and tests)
};

class StructureManager {
 public:
  StructureManager();
  ~StructureManager();
  StructureManager(const StructureManager&) = delete;
  StructureManager& operator=(const StructureManager&) = delete;

  void Build(WorldPolygonView* worldMesh);
  // Once a frame; frameTime in ticks.
  void Draw(int32_t now, float frameTime);
  void HitGroup(const WorldPolygon& polygon, int32_t subKind);
  void DestroyGroup(int32_t group);
  void Command(int32_t kind, int32_t group);

  IdMemory groupMap;
  StructureGroup groups[kStructureGroupCount];
  WorldPolygonView* mesh = nullptr;
  int32_t mode = 0;  // 0 none, 1 shield glow, 2 arcs
  int32_t handGroup[2] = {-1, -1};
  int32_t spireGroup[3] = {-1, -1, -1};
  PointList points;  // the arc source last, the spire tops first
  std::unique_ptr<ArcZapper> zapper;
  int32_t arcFrame = 0;
  float shieldOffset = 0;  // the shield's frame position, advanced by the frame time
};

// The manager of the mission (single-player load makes it), or null.
StructureManager* TheStructureManager();
// Mission load: the manager built on the installed polygon view, or else on a view of the
// given world mesh (null: no groups).
void BuildStructureManager(Mesh* worldMesh);
void FreeStructureManager();
void DrawStructures();
// The two animated textures of the structures, alive for the whole run.
AnimTexture& ShieldTexture();
AnimTexture& ArcTexture();
// The world mesh's level-0 polygons for the structures; null while no mesh gives them.
WorldPolygonView* WorldMeshPolygons();
void SetWorldMeshPolygons(WorldPolygonView* view);
