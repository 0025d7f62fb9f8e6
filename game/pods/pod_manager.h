// How walkers enter and leave the mission and how the rest of the program finds them: the
// walker list, the local player, the waypoint, actions and input, and the per-tick loop.
#pragma once
#include <cstdint>
#include <string>

#include "game/math/vec3i.h"

class PodObject;
class PodList;
class HierObject;
struct PodInputRecord {
  int32_t x = 0;
  int32_t y = 0;
  int32_t twist = 0;
  int32_t fourth = 0;
  int32_t buttons = 0;
};

extern int32_t LocalPlayerId;
extern int32_t LocalTeamIndex;
extern char LocalPlayerName[256];

extern const char* const TeamNames[5];

void PodSystemInit();
void PodSystemShutdown();
PodList* ThePodList();
// The shared model of a model kind.
const HierObject& PodModelFor(int32_t modelKind);

int32_t AddPod(int32_t id, const char* name, int32_t teamIndex, const Vec3i& at, int32_t modelKind,
               bool local);
int32_t AddRobot(const Vec3i& at, const char* name, int32_t teamIndex, int32_t modelKind);
void SetPlayerId(int32_t id);
// -1 or the local player's id give the local walker; null when none.
PodObject* FindPod(int32_t id);
// Only a walker with exactly this id (no local-walker shorthand).
PodObject* FindPodById(int32_t id);
void RemovePod(PodObject* pod);
PodObject* GetFirstPod();
PodObject* GetNextPod(PodObject* pod);
PodObject* GetPlayerPod();

struct TeamPodRecord {
  int32_t kind = 0;
  int32_t id = 0;
  int32_t handle = 0;
  PodObject* walker = nullptr;
  PodObject* walker2 = nullptr;
  uint8_t cleared = 0;
};
constexpr int kMaxTeamPods = 16;
int32_t ListTeamPods(TeamPodRecord out[kMaxTeamPods]);
void RemoveUnpilotedTeamPods();
void KillById(int32_t id);

void UpdateAllPods(bool paused = false);
void DrawAllPods(int32_t skipId = -1, bool force = true);

// Waypoint.
void SetWaypoint(int32_t x, int32_t y, int32_t z, int32_t index);
bool GetActiveWaypoint(Vec3i* out);
// True when the walker is within 3999 of the waypoint (and the path point advanced).
bool CheckWaypointReached(PodObject* pod);
int32_t DistanceXZ(const Vec3i& a, const Vec3i& b);

// Actions and input.
void PodAction(int32_t id, int32_t action, int32_t argument, bool noSend);
void ApplyPodInput(int32_t id, int32_t inputFlags, const PodInputRecord& record);
void ReceivePodState(int32_t id, const Vec3i& at, int32_t heading, int32_t pitch, int32_t turret,
                     int32_t flags, int32_t status, const int32_t legs[4]);
void ShowIncomingText(int32_t senderId, const char* text);
void SendPodState();

// Modules across the walker list.
void SwitchModifiers(PodObject* pod, bool enable, uint32_t maskA, uint32_t maskB);
void RandomizeAllLoadouts();
bool AddModuleToPod(int32_t id, int32_t bay, int32_t kind, int32_t flags);
// The walker's pod-slot block of an inventory file, appended to out.
void WritePodSlotBlock(PodObject* pod, std::string* out);

// What the console and the AI world ask about the local walker.
bool PlayerPodPosition(Vec3i* position, int32_t* team);
int32_t PlayerPodId();
bool PlayerPodBayKinds(int32_t kinds[10]);
void SetPlayerPodModel(int32_t modelKind);
void SpawnTestObjects();
void RobotFireControlPass();
