// How walkers enter and leave the mission and how the rest of the program finds them: the
// walker list, the local player, the waypoint, actions and input, and the per-tick loop.
#pragma once
#include <cstdint>
#include <string>

#include "inc/math/vec3i.h"

class PodObject;
class GameObject;
class PodList;
struct HierObject;
struct Mesh;
class Animator;
struct PodInputRecord {
  int32_t x = 0;
  int32_t y = 0;
  int32_t twist = 0;
  int32_t fourth = 0;
  int32_t buttons = 0;
};

extern int32_t LocalPlayerId;
extern int32_t LocalTeamIndex;
// The team index of a player who only observes.
constexpr int32_t kObserverTeam = 4;
extern char LocalPlayerName[256];

extern const char* const TeamNames[5];
// How high a walker's label entity floats above it (960, set by PodSystemInit).
extern int32_t PodLabelLift;

// Mission load: the walker list, the four walker models ("spod", "pod", "hpod", "gpod" from the
// archives; a missing list is a fatal stop) and the two walk animators.
void PodSystemInit();
// Mission unload: the walkers, the models and the animators are freed.
void PodSystemShutdown();
PodList* ThePodList();
// The shared model of a model kind.
const HierObject& PodModelFor(int32_t modelKind);
// The shared walk animator: the crouch set or the normal set.
Animator& PodAnimator(bool crouchSet);
// The shield part of the "gpod" model, which the entity drawing shares; null before set-up.
// Binds the animated textures of the walker model: "ssky" to the cockpit glass (part 8) and
// "1shield" to the shield (part 17).
void BindPodTextures(HierObject& model);
Mesh* GetSharedPodMesh();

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

// Every tick, also while the world step is paused (then only the local walker steps).
void UpdateAllPods();
void DrawAllPods(int32_t skipId = -1, bool force = true);

// Any object by id: from the walker list, else any object answering MSG_RPHYSICS.
struct TargetInfo {
  int32_t kind = 0;
  int32_t id = 0;
  int32_t handle = 0;
  PodObject* walker = nullptr;  // null when the object was found by message
  GameObject* object = nullptr;
  uint8_t found = 0;
};
bool LookupTargetInfo(int32_t id, TargetInfo* out);

// Distances from the local walker (Vec3i::Distance and DistanceXZ); the largest int without one.
int32_t DistanceToPlayer(const Vec3i& point);
int32_t DistanceXZToPlayer(const Vec3i& point);

// Label boxes: the value a walker's box shows (-1 for the local walker, 0 for an unknown or
// dead one); a new distance for its box; once per HUD frame the boxes that changed enough are
// redrawn (while the huddisplay preference is on).
int32_t PodLabelValue(int32_t id);
void PodLabelBand(int32_t id, int32_t distance);
void RefreshPodLabels();
// After the renderer made its textures anew (a display-mode switch): every walker's label and
// the waypoint marker take their textures again and are repainted in the next frame.
void RestorePodLabels();

// Waypoint: index -1 clears it; otherwise the marker panel shows index + 1, the marker entity
// stands 480 above the point and a chevron points to it.
void SetWaypoint(int32_t x, int32_t y, int32_t z, int32_t index);
// Where the waypoint's marker stands; false while no waypoint is set.
bool GetWaypointMarkerPoint(Vec3i* out);
class ScreenMarker;
const ScreenMarker& WaypointChevron();
// Moves the local walker's path point by delta (wrapping) and sets the waypoint there.
void SelectWaypoint(int32_t delta);
// The local player's answer (1 yes, 2 no) to a pending question; no question is ever put.
void AnswerPlayerQuestion(int32_t answer);
bool GetActiveWaypoint(Vec3i* out);
// True when the walker is within 3999 of the waypoint (and the path point advanced).
bool CheckWaypointReached(PodObject* pod);

// Actions and input.
void PodAction(int32_t id, int32_t action, int32_t argument, bool noSend);
void ApplyPodInput(int32_t id, int32_t inputFlags, const PodInputRecord& record);
void ReceivePodState(int32_t id, const Vec3i& at, int32_t heading, int32_t pitch, int32_t turret,
                     int32_t flags, int32_t status, const int32_t legs[4]);
void ShowIncomingText(int32_t senderId, const char* text);
void SendPodState();

// Operations by walker id (-1 or the local player's id: the local walker; unknown ids do
// nothing).
void SetPodPowerStatus(int32_t id, const int32_t hull[4], const int32_t shield[4], int32_t energyPercent,
                       int32_t status);
void SetPodScore(int32_t id, int32_t score);
void SetPlayerScoreValues(int32_t a, int32_t b, int32_t c, int32_t d);
void DropInPod(int32_t id, const Vec3i& at);
void PodLeftGame(int32_t id);
void ShowSelectedTarget();
// The walker's heading, 0 for an unknown id.
int32_t PodHeading(int32_t id);

// The camera's view of a walker: by id, or (cycle index not null) that many steps from the
// head of the list. False when there is no such walker.
struct PodCameraTarget {
  Vec3i eye;
  Vec3i position;
  int32_t heading = 0, turret = 0, pitch = 0, team = 0, status = 0, input = 0;
};
bool GetPodCameraTarget(int32_t id, int32_t* cycleIndex, PodCameraTarget* out);

// The HUD's snapshot of one walker.
struct PodStatusView {
  bool alive = false;
  int32_t id = 0, kills = 0, deaths = 0;
  int32_t score[4] = {};
  char name[256] = {};
  Vec3i position;
  int32_t capacitorPercent = 0, sparePercent = 0, energyPercent = 0;
  int32_t hullPercent[4] = {};
  int32_t shieldPercent[4] = {};
  // False for an unknown walker.
  bool Read(int32_t id, bool full);
};

// Modules across the walker list.
void SwitchModifiers(PodObject* pod, bool enable, uint32_t maskA, uint32_t maskB);
void RandomizeAllLoadouts();
bool AddModuleToPod(int32_t id, int32_t bay, int32_t kind, int32_t flags);
// Picks up the best module object within 3000 into a free bay; false when none was taken.
bool PodPickupModule(int32_t id);
// The walker's pod-slot block of an inventory file, appended to out.
void WritePodSlotBlock(PodObject* pod, std::string* out);

// What the console and the AI world ask about the local walker.
bool PlayerPodPosition(Vec3i* position, int32_t* team);
int32_t PlayerPodId();
bool PlayerPodBayKinds(int32_t kinds[10]);
void SetPlayerPodModel(int32_t modelKind);
void SpawnTestObjects();
// The console's fire-control pass: every active robot's fire mode, then every armed pooled
// unit's fire control, taken again from the game values.
void RobotFireControlPass();
