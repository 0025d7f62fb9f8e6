/*
 * Keeps the walkers of a mission in one list, with the models, animators and textures they share
 * and the local player's waypoint, and hands input, network state and HUD questions to the walker
 * concerned. PodSystemInit has to run before walkers are added: AddPod links a walker and then
 * calls Enter, and RemovePod calls Leave before unlinking it. UpdateAllPods ticks the list and
 * drops walkers whose tick returns false. Ids are resolved by FindPod, where -1 and the local id
 * mean the local walker, or by FindPodById, which wants an exact match. ApplyPodInput turns an
 * input record into rates, flags and actions, while SendPodState and ReceivePodState carry the
 * resulting state between machines.
 */
#include "game/pods/pod_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game/ai/ai_core.h"
#include "game/ai/behavior.h"
#include "game/ai/motion.h"
#include "game/ai/path_follow.h"
#include "game/config/game_values.h"
#include "game/console/console.h"
#include "game/damage/damage_rules.h"
#include "game/hud/target_marker.h"
#include "game/hud/waypoint_marker.h"
#include "game/messages/game_messages.h"
#include "game/messages/player_target.h"
#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_model.h"
#include "game/pods/pod_object.h"
#include "game/pods/pod_warnings.h"
#include "game/world/armed_unit_pass.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "game/world/world_effects.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "inc/math/random_table.h"
#include "inc/math/vec3.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "obj3d/anim_texture.h"
#include "obj3d/hier_object.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"

// Holds -1 until SetPlayerId or a local walker's Enter fills it. Enter stores the id that
// RegisterId returned, not the one it was asked for.
int32_t LocalPlayerId = -1;
int32_t LocalTeamIndex = 0;
char LocalPlayerName[256] = "Player";

// Index 4 is kObserverTeam. Enter clamps the team index to 0..4 before it reads this table, so a
// stray index still gives a name.
const char* const TeamNames[5] = {"black", "red", "green", "blue", "observer"};
int32_t PodLabelLift = 960;

namespace {

// Null before PodSystemInit and after PodSystemShutdown. GetFirstPod and GetPlayerPod then return
// null, so loops over the walkers simply do nothing.
PodList* podList = nullptr;
HierObject podModels[4];  // "spod", "pod", "hpod", "gpod"
Animator walkAnimator;
Animator crouchAnimator;
RandomIntTable podRandom;
// The flag alone says whether a waypoint is active. SetWaypoint with index -1 lowers it but leaves
// waypoint and waypointIndex at their old values, so test it before reading either.
bool waypointSet = false;
Vec3i waypoint;
// Counts from 0; the panel and the selection message show this number plus one.
int32_t waypointIndex = -1;
// The waypoint's marker entity (made at the local walker's entry) and the chevron that points
// to it, linked the first time a waypoint is set.
Effect* waypointEntity = nullptr;
ScreenMarker waypointChevron;
// InitAt is called for the first waypoint only. The flag is not reset by ForgetWaypoint, so later
// waypoints, in later missions too, just give the chevron a new point.
bool waypointChevronMade = false;
constexpr int32_t kWaypointMarkerLift = 480;
constexpr uint32_t kWaypointChevronColour = 0xFFFCC828u;  // the marker picture's ring
constexpr int kWaypointPanelPeriod = 30;
// Label boxes repaint only when marked (RefreshPodLabels).
constexpr int kLabelBoxPeriod = 0;

// With endEntity the marker entity is released and its lifetime set to 0; without it the pointer
// is merely dropped, as at mission load, when it may refer to a pool that has been made anew. The
// chevron loses its point in both cases, because it may be following the position inside that
// entity.
void ForgetWaypoint(bool endEntity) {
  waypointSet = false;
  waypointIndex = -1;
  if (endEntity && waypointEntity) {
    waypointEntity->Release();
    waypointEntity->SetLifetime(0);
  }
  waypointEntity = nullptr;  // the effect pools are made again with the mission
  waypointChevron.SetPoint(nullptr);
}

// The prefix picks the set: "" loads pod.dat and "s_" loads s_pod.dat, and so on through the
// table. A failed sequence returns at once, so the animator then also lacks the copies and entry
// 14.
void LoadAnimator(Animator& animator, const char* prefix) {
  static const struct {
    const char* file;
    int key;
    int value;
  } kSequences[] = {{"pod.dat", 0, 0},           {"body.dat", 1, 1},          {"leg_upper_left.dat", 5, 0},
                    {"leg_lower_left.dat", 6, 0}, {"leg_lower_right.dat", 3, 0}, {"foot_left.dat", 7, 0},
                    {"leg_upper_right.dat", 2, 0}, {"foot_right.dat", 4, 0}};
  for (const auto& s : kSequences) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%s", prefix, s.file);
    if (!animator.AddSequence(name, s.key, s.value)) return;  // loading stops at the first failure
  }
  // The first number of each pair is one of the keys loaded above, so the copies must come after
  // the loading loop.
  static const int kCopies[][2] = {{0, 8}, {1, 16}, {5, 9}, {6, 10}, {3, 11}, {7, 13}, {2, 11}, {4, 19}, {0, 18}};
  for (const auto& c : kCopies) animator.AddCopy(c[0], c[1]);
  animator.AddEntry(14);
}

// Parts every list recolours: the cockpit glass and the shield.
constexpr int32_t kGlassPart = 8;
constexpr int32_t kShieldPart = 17;
constexpr uint32_t kGlassColour = 0xff303030;
constexpr int32_t kGlassFlags = 20;  // translucent (0x04) and animated colours (0x10)

// The animated textures bound to every walker model: the glass shows the sky, the shield its
// own frames.
AnimTexture skyTexture;
AnimTexture shieldTexture;

// The frame count comes from the texture table and is passed on to Load, so the number of frames
// is not fixed here.
void LoadPodTextures() {
  int frames = 0;
  TextureIdByName("ssky", &frames, nullptr, nullptr);
  skyTexture.Load("ssky", 64, 64, 64, 64, 0, frames, 1, 0xff909090);
  // Zeroed again so that the sky's count cannot carry over to the shield if the lookup writes
  // nothing.
  frames = 0;
  TextureIdByName("1shield", &frames, nullptr, nullptr);
  shieldTexture.Load("1shield", 128, 128, 128, 128, 0, frames, 1, 0xff303030);
}

// The order of the table fixes the indices into podModels. PodModelFor expects MK2, MK3 and MK4 at
// 1, 2 and 3, and GetSharedPodMesh takes the shield from index 3, so a new list cannot be put in
// between without changing both.
void LoadPodModels() {
  static const struct {
    const char* list;
    bool meshFlag;
  } kLists[] = {{"spod", false}, {"pod", false}, {"hpod", false}, {"gpod", true}};
  for (int i = 0; i < 4; ++i) {
    podModels[i].Load(kLists[i].list, 0, kLists[i].meshFlag);
    for (int32_t part : {kShieldPart, kGlassPart}) {
      // A model may have fewer than 18 parts, so the index is checked against partCount before the
      // part is touched.
      if (part < podModels[i].partCount) podModels[i].parts[part].mesh->SetPolygonColor(kGlassFlags, kGlassColour, 0);
    }
    // The glass of the three lighter models is sphere-mapped through its vertex table.
    if (i < 3 && kGlassPart < podModels[i].partCount) podModels[i].parts[kGlassPart].mesh->BuildVertexTable();
  }
}

// Assigning fresh objects destroys the old contents but keeps the addresses of the models and
// animators, so references from PodModelFor and PodAnimator still point at real objects, only
// empty ones until the next load.
void FreePodModelData() {
  for (HierObject& model : podModels) model = HierObject();
  walkAnimator = Animator();
  crouchAnimator = Animator();
}

}  // namespace

// May run again without a shutdown in between: the old list is deleted, which does nothing when it
// is null, and the models and animators are emptied before they are loaded.
void PodSystemInit() {
  delete podList;
  podList = new PodList;
  podRandom.Fill(-60, 61);
  FreePodModelData();  // a second mission load starts over
  PodLabelLift = 960;
  LoadPodModels();
  LoadPodTextures();
  TheWaypointMarker().Init(kWaypointPanelPeriod);
  LoadAnimator(walkAnimator, "");
  LoadAnimator(crouchAnimator, "s_");
  ForgetWaypoint(false);
  RegisterMessageHandler(MSG_ROBOT, GameObjectMessageHandler);
  ResetWarnings();
}

void PodSystemShutdown() {
  // The pooled objects, freed after the walkers, still hold them as contacts: each walker is
  // announced gone first, as one destroyed in the game is.
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    // The message carries the addresses of the walker and of its position, so the whole round has
    // to finish before the list is deleted below.
    BroadcastToAll(MSG_OBJECTGONE, pod->id, reinterpret_cast<intptr_t>(pod),
                   reinterpret_cast<intptr_t>(&pod->position), pod->handle);
  }
  delete podList;
  podList = nullptr;
  FreePodModelData();
  ForgetWaypoint(true);
}

PodList* ThePodList() { return podList; }

// Kinds other than MK2, MK3 and MK4 fall back to the first model, so the caller gets a usable
// reference for any number.
const HierObject& PodModelFor(int32_t modelKind) {
  switch (modelKind) {
    case E_POD_MK2: return podModels[1];
    case E_POD_MK3: return podModels[2];
    case E_POD_MK4: return podModels[3];
    default: return podModels[0];
  }
}

Animator& PodAnimator(bool crouchSet) { return crouchSet ? crouchAnimator : walkAnimator; }

// The meshes get the addresses of the two static textures. LoadPodTextures loads into the same
// objects again, so those addresses hold for the whole run of the program.
void BindPodTextures(HierObject& model) {
  if (kGlassPart < model.partCount) model.parts[kGlassPart].mesh->SetAnimTexture(&skyTexture);
  if (kShieldPart < model.partCount) model.parts[kShieldPart].mesh->SetAnimTexture(&shieldTexture);
}

// The model keeps ownership of the mesh. Shutdown and a new set-up replace the model, so fetch the
// pointer again after a mission load instead of storing it. Null when the model has fewer than 18
// parts.
Mesh* GetSharedPodMesh() {
  const HierObject& gpod = podModels[3];
  return kShieldPart < gpod.partCount ? gpod.parts[kShieldPart].mesh.get() : nullptr;
}

// ---- Entry and leaving --------------------------------------------------------------------

void PodObject::Enter(int32_t newId, const char* newName, int32_t teamIndex, const Vec3i& at,
                      int32_t kindOfModel, bool local) {
  // The walker is already in the list when this runs. The steps below depend on each other:
  // handle, id, model, box, identity, label and last the AI, which is given several of the earlier
  // results.
  wreck = pilotFlag = 0;
  mark = Vec3i{};
  liftStep = liftValue = liftTarget = 0;
  // The handle comes first because RegisterId ties the id to it. The id it returns is the one used
  // from here on; AddRobot relies on this, since it passes -1.
  handle = AllocHandle(MSG_ROBOT, static_cast<GameObject*>(this));
  const int32_t usedId = RegisterId(newId, handle);
  // A walker is the local one when the caller says so or when its id equals LocalPlayerId. The
  // second case covers multiplayer, where SetPlayerId stores only the id and the walker is added
  // separately.
  if (usedId == LocalPlayerId || local) {
    isLocalPlayer = 1;
    podList->player = this;
    LocalTeamIndex = teamIndex;
    LocalPlayerId = usedId;
    // The waypoint's marker entity waits at the walker until a waypoint places it.
    if (!waypointEntity) waypointEntity = SpawnEffect(E_WAYPOINT, at.x, at.y - kWaypointMarkerLift, at.z, 0, 0);
  }
  kind = E_QUARNPOD;
  // The model has to be chosen before ComputeBox, or the box would belong to the wrong shape.
  SetModel(kindOfModel);
  // The model stands render height offset (510) above the position: its box, taken into the
  // object's space, is 510 higher on top and bottom.
  model.ComputeBox();
  const int32_t* box = model.GetBox();
  // y grows downwards, so subtracting the offset raises the box. With an offset of 510, a box from
  // y -400 to y 300 becomes -910 to -210; x and z stay as they are.
  modelMin = Vec3i{box[0], box[1] - renderHeightOffset, box[2]};
  modelMax = Vec3i{box[3], box[4] - renderHeightOffset, box[5]};
  hasCollisionModel = true;
  position = at;
  Init(0, MF_FALL | MF_STEERED, 30, 10);
  halfHeight = 421;
  SetIdentity(usedId, E_QUARNPOD, kindOfModel, teamIndex);
  heading = pitch = turretAngle = 0;
  airborne = 0;
  score = deaths = 0;
  std::fill(scoreValues, scoreValues + 3, 0);
  // A null or empty name becomes "noname", and longer names are cut to 255 characters, which the
  // fixed text buffers in this code count on.
  podName = (newName && *newName) ? std::string(newName).substr(0, 255) : "noname";
  // This points into podName's own buffer, so whoever changes podName has to set name again.
  name = podName.c_str();
  // The label box and the label entity that shows it above the walker. Without a free slot or
  // its texture the box keeps the label but shows nothing.
  if (!infoBox.Init(kLabelBoxPeriod, usedId, podName.c_str())) infoBox.SetLabel(podName.c_str());
  label = PodLabelBox{};
  // Spawned after infoBox.Init because it carries the slot that the box was given.
  labelEntity = SpawnEffect(E_INFO, at.x, at.y - PodLabelLift, at.z, 0, infoBox.slot);
  if (Multiplayer) {
    char text[600];
    if (isLocalPlayer) {
      if (teamIndex == kObserverTeam) std::snprintf(text, sizeof text, "Entering %s as an observer.", LocalPlayerName);
      else std::snprintf(text, sizeof text, "Entering %s on the %s team.", LocalPlayerName, TeamNames[std::clamp(teamIndex, 0, 4)]);
    } else if (teamIndex == kObserverTeam) {
      std::snprintf(text, sizeof text, "%s is an observer.", podName.c_str());
    } else {
      std::snprintf(text, sizeof text, "%s is playing on the %s team.", podName.c_str(), TeamNames[std::clamp(teamIndex, 0, 4)]);
    }
    DisplayMessage(text);
  }
  Reset(&at);
  // The walker's support volume in the collision grid: the shots meet it. It spans the model
  // where it is drawn: the demo walkers' legs end above the position, and a volume from the
  // position up to the model's height stood below the body and guns, so that a level shot from
  // a walker's guns passed over a walker standing dead ahead.
  gridEntry = AddCollisionNode(*this);
  if (gridEntry) {
    // The volume is measured upwards from the position while y grows downwards, hence the changed
    // signs: a model from y -910 to y -210 gives top 910 and bottom 210.
    gridEntry->top = -modelMin.y;
    gridEntry->bottom = -modelMax.y;
  }
  ai = AICORE::Create(E_QUARNPOD, kindOfModel, usedId, handle, this, nullptr, nullptr, nullptr, nullptr);
  RefreshFireMode();
}

// The pointer is cleared at the end, so a second call does nothing.
void PodObject::EndLabelEntity() {
  if (!labelEntity) return;
  // Its visibility entry goes now (the pools may be freed before the effect's next tick); the
  // effect ends with that tick.
  labelEntity->Release();
  labelEntity->SetLifetime(0);
  labelEntity = nullptr;
}

// Undoes Enter: the label's slot and entity, the AI, the collision volume, the id and the handle
// go in that order. The walker is still in the list afterwards, and RemovePod unlinks it.
void PodObject::Leave() {
  if (isLocalPlayer) DisplayMessage("Game Over");
  alive = 0;
  infoBox.FreeSlot();
  EndLabelEntity();
  if (ai) ai->Destroy();
  ai.reset();
  RemoveCollisionNode(gridEntry);
  gridEntry = nullptr;
  if (id != 0) UnregisterId(id);
  if (handle >= 0) FreeHandle(handle);
  // Marks the handle as given back, so that another Leave would not free it a second time.
  handle = -1;
}

// Returns -1 when there is no list, otherwise the id the walker really got, which can differ from
// the one passed in. Linking comes before Enter, so searches of the list made during Enter already
// meet the new walker.
int32_t AddPod(int32_t id, const char* name, int32_t teamIndex, const Vec3i& at, int32_t modelKind, bool local) {
  if (!podList) return -1;
  PodObject* pod = new PodObject;
  podList->Add(pod);
  pod->Enter(id, name, teamIndex, at, modelKind, local);
  return pod->id;
}

int32_t AddRobot(const Vec3i& at, const char* name, int32_t teamIndex, int32_t modelKind) {
  return AddPod(-1, name, teamIndex, at, modelKind, false);
}

// In single play the local walker is made here at once, 80000 above the origin because y grows
// downwards. In multiplayer only the id is kept, and Enter compares it with the id of each walker
// added later.
void SetPlayerId(int32_t id) {
  LocalPlayerId = id;
  if (!Multiplayer) AddPod(id, LocalPlayerName, LocalTeamIndex, Vec3i{0, -80000, 0}, E_POD_MK2, true);
}

PodObject* FindPodById(int32_t id) {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    if (pod->id == id) return pod;
  }
  return nullptr;
}

// If there is no local walker yet, the shorthand does not apply and the id is searched for like
// any other.
PodObject* FindPod(int32_t id) {
  if (id == -1 || id == LocalPlayerId) {
    if (PodObject* player = GetPlayerPod()) return player;
  }
  return FindPodById(id);
}

// The local walker is never removed this way, which keeps podList->player valid until shutdown,
// even when its tick returns false or a player-left message names it. For other walkers the caller
// must read the next pointer beforehand and not use pod afterwards.
void RemovePod(PodObject* pod) {
  if (!pod || !podList || pod == podList->player) return;
  pod->Leave();
  podList->Remove(pod);
}

PodObject* GetFirstPod() { return podList ? podList->head : nullptr; }
PodObject* GetNextPod(PodObject* pod) { return pod ? static_cast<PodObject*>(pod->nextPod) : nullptr; }
PodObject* GetPlayerPod() { return podList ? podList->player : nullptr; }

// Fills at most kMaxTeamPods records and returns how many. The local walker, other teams and
// walkers whose AI behaviour is BT_STAND are left out; a walker without an AI is listed.
int32_t ListTeamPods(TeamPodRecord out[kMaxTeamPods]) {
  int32_t n = 0;
  for (PodObject* pod = GetFirstPod(); pod && n < kMaxTeamPods; pod = GetNextPod(pod)) {
    if (pod == GetPlayerPod() || pod->TeamIndex() != LocalTeamIndex) continue;
    if (pod->ai && pod->ai->GetBehaviorType() == BT_STAND) continue;
    out[n++] = TeamPodRecord{pod->kind, pod->id, pod->handle, pod, pod, 0};
  }
  return n;
}

// Does nothing unless the head of the list has its pilotFlag set. The head itself is not a
// candidate, as the loop starts at the second walker.
void RemoveUnpilotedTeamPods() {
  PodObject* first = GetFirstPod();
  if (!first || !first->pilotFlag) return;
  for (PodObject* pod = GetNextPod(first); pod;) {
    // Taken before RemovePod, which unlinks the walker that holds this pointer.
    PodObject* next = GetNextPod(pod);
    if (pod->TeamIndex() == LocalTeamIndex && !pod->pilotFlag) RemovePod(pod);
    pod = next;
  }
}

void KillById(int32_t id) { SendToId(id, MSG_DESTROY, LocalPlayerId); }

void UpdateAllPods() {
  if (!podList) return;
  if (WorldStepPaused) {
    // The tick's result is ignored here, and the other walkers neither move nor leave the list
    // while the step is paused.
    if (PodObject* player = GetPlayerPod()) player->Tick();
    return;
  }
  for (PodObject* pod = GetFirstPod(); pod;) {
    // Read before the tick because a false result removes the walker, and its link goes with it.
    PodObject* next = GetNextPod(pod);
    if (!pod->Tick()) RemovePod(pod);
    pod = next;
  }
}

// skipId counts only when force is false, so a call with the default arguments draws every walker
// that is visible and alive.
void DrawAllPods(int32_t skipId, bool force) {
  const Matrix4& view = WorldViewMatrix();
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    if (!force && pod->id == skipId) continue;
    if (!pod->visible || !pod->alive) continue;
    // The status flags pick the optional parts; the hit flash is the shield record.
    const int32_t flags = pod->statusFlags | (pod->airborne ? 4 : 0);
    // The airborne bit exists only in the local copy of the flags; the walker's statusFlags are
    // left unchanged.
    PodModel::Draw(pod->model, view, flags, pod->TeamIndex(), &pod->hitFlash, pod->modelKind, GameClock);
  }
}

bool LookupTargetInfo(int32_t id, TargetInfo* out) {
  *out = TargetInfo{};
  // The record is cleared before the search, so a false result leaves zeros and null pointers
  // rather than an earlier target. As FindPod is used, -1 describes the local walker.
  if (PodObject* pod = FindPod(id)) {
    *out = TargetInfo{pod->kind, pod->id, pod->handle, pod, pod, 1};
    return true;
  }
  GameObject* object = PhysicsOfId(id);
  if (!object) return false;
  *out = TargetInfo{object->kind, object->id, object->handle, nullptr, object, 1};
  return true;
}

// Without a local walker the largest int is returned, so a test for "nearer than" fails without a
// separate check.
int32_t DistanceToPlayer(const Vec3i& point) {
  const PodObject* player = GetPlayerPod();
  return player ? player->position.Distance(point) : kLargestInt;
}

int32_t DistanceXZToPlayer(const Vec3i& point) {
  const PodObject* player = GetPlayerPod();
  return player ? player->position.DistanceXZ(point) : kLargestInt;
}

// ---- Label boxes ----------------------------------------------------------------------------

int32_t PodLabelValue(int32_t id) {
  const PodObject* pod = FindPod(id);
  if (!pod) return 0;
  if (pod == GetPlayerPod()) return -1;
  return pod->alive ? pod->label.value : 0;
}

// Nothing changes until the distance enters another band of 960: 9600 and 10559 are both band 10,
// and 10560 is band 11. The status text and team are taken at that moment too, so the box shows
// them as they were at the last change of band.
void PodLabelBand(int32_t id, int32_t distance) {
  PodObject* pod = FindPod(id);
  if (!pod) return;
  const int32_t band = distance / 960;
  if (band == pod->label.band) return;
  pod->label.band = band;
  if (pod->ai) pod->label.text = pod->ai->StatusText();
  pod->label.teamIndex = pod->TeamIndex();
  pod->label.refresh = 1;
}

void RefreshPodLabels() {
  if (!Prefs.huddisplay) return;
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    PodLabelBox& box = pod->label;
    // A box given its first band is drawn whatever the band (it showed nothing before).
    const bool first = box.redraws == 0 && box.band >= 0;
    // Small changes are ignored to save repainting. A box drawn at band 10 is painted again at
    // band 7 or 13, not at 8 or 12, or once its value has moved by more than 100. New text or a
    // new team waits for one of these.
    if (!first && std::abs(box.band - box.drawnBand) <= 2 && std::abs(box.value - box.drawnValue) <= 100) continue;
    box.drawnBand = box.band;
    box.drawnValue = box.value;
    box.refresh = 0;
    ++box.redraws;
    // The band is the distance in tens of feet; the AI's status text follows the name.
    InfoBox& panel = pod->infoBox;
    panel.distance = box.band;
    panel.colour = box.teamIndex;
    panel.SetLabel((pod->podName + box.text).c_str());
    panel.Refresh();
    if (panel.NeedsUpdate()) panel.Update();
  }
  // The waypoint panel is painted in the same pass, so it also waits while the huddisplay
  // preference is off.
  WaypointMarker& marker = TheWaypointMarker();
  if (marker.NeedsUpdate()) marker.Update();
}

void RestorePodLabels() {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    // Zero redraws makes RefreshPodLabels treat the box as new. A box whose band is still negative
    // keeps waiting for PodLabelBand.
    if (pod->infoBox.AdoptAgain()) pod->label.redraws = 0;  // drawn again whatever its band
  }
  TheWaypointMarker().Init(kWaypointPanelPeriod);
}

// ---- Waypoint -----------------------------------------------------------------------------

void SetWaypoint(int32_t x, int32_t y, int32_t z, int32_t index) {
  if (index == -1) {
    waypointSet = false;
    waypointChevron.SetPoint(nullptr);  // the marker leaves the screen
    return;
  }
  waypointSet = true;
  waypoint = Vec3i{x, y, z};
  waypointIndex = index;
  WaypointMarker& panel = TheWaypointMarker();
  panel.waypointNumber = index + 1;
  panel.Refresh();
  // The entity is only moved here, 480 up, so a point at y 1000 puts it at y 520. Enter spawns it
  // when the local walker arrives.
  if (waypointEntity) waypointEntity->SetPosition(Vec3i{x, y - kWaypointMarkerLift, z});
  // The chevron is given an address and not a copy, so whatever it follows must outlive it or be
  // withdrawn with SetPoint(nullptr), as ForgetWaypoint does. Without an entity it follows the
  // static waypoint, at the point itself.
  const Vec3i* followed = waypointEntity ? &waypointEntity->position : &waypoint;
  if (!waypointChevronMade) {
    waypointChevron.InitAt(followed, kWaypointChevronColour);
    waypointChevronMade = true;
  } else {
    waypointChevron.SetPoint(followed);
  }
}

bool GetWaypointMarkerPoint(Vec3i* out) {
  if (!waypointSet) return false;
  *out = waypointEntity ? waypointEntity->position : Vec3i{waypoint.x, waypoint.y - kWaypointMarkerLift, waypoint.z};
  return true;
}

const ScreenMarker& WaypointChevron() { return waypointChevron; }

// Needs a local walker whose AI has a path; otherwise nothing happens. A negative index from
// PathFollowMovePoint likewise leaves the current waypoint alone.
void SelectWaypoint(int32_t delta) {
  PodObject* pod = GetPlayerPod();
  if (!pod || !pod->ai) return;
  PathFollow* path = pod->ai->GetPathFollow();
  if (!path) return;
  Vec3i point;
  const int32_t index = PathFollowMovePoint(path, delta, &point);
  if (index < 0) return;
  SetWaypoint(point.x, point.y, point.z, index);
  char text[64];
  std::snprintf(text, sizeof text, "Waypoint %d selected.", index + 1);
  DisplayMessage(text);
}

void AnswerPlayerQuestion(int32_t) {}

// Gives the point itself without the marker's lift of 480. When it returns false, out is not
// written.
bool GetActiveWaypoint(Vec3i* out) {
  if (waypointSet) *out = waypoint;
  return waypointSet;
}

// Only the horizontal distance counts, so height makes no difference; 3999 is still inside and
// 4000 is not. The function leaves the waypoint set, so unless something chooses another one, a
// later call near the same point reports it again.
bool CheckWaypointReached(PodObject* pod) {
  if (!waypointSet || !pod) return false;
  if (waypoint.DistanceXZ(pod->position) > 3999) return false;
  if (pod->ai) pod->ai->PathPointReached();
  char text[64];
  std::snprintf(text, sizeof text, "Reached waypoint %d", waypointIndex);
  DisplayMessage(text);
  return true;
}

// ---- Actions, input, network --------------------------------------------------------------

void PodAction(int32_t id, int32_t action, int32_t argument, bool noSend) {
  // Callers pass noSend for an action that must not go back to the server. For a jump it also
  // skips the energy cost.
  PodObject* pod = FindPod(id);
  if (!pod) return;
  // Only the local player's own actions go to the server; the others' come from it.
  const bool send = !noSend && pod->isLocalPlayer;
  static const struct {
    int32_t action;
    int32_t bits;
    int32_t sound;
  } kLifts[] = {{1, 1, 30}, {2, 4, 32}, {3, 2, 31}, {7, 8, 16}, {8, 16, 16}};
  // These actions start a lift, play its sound and are done. The lift bits are not the action
  // numbers: action 2 starts bits 4 with sound 32, while action 3 starts bits 2 with sound 31.
  for (const auto& lift : kLifts) {
    if (lift.action == action) {
      pod->StartLift(lift.bits);
      pod->weaponEffect.PlaySound(lift.sound);
      if (send) SendAction(action, argument);
      return;
    }
  }
  if (action == 4) {
    if (pod->airborne) return;
    // The cost is paid before the action is sent. When the energy is short, multiplayer drops the
    // jump altogether, while single play carries it out without payment.
    if (!noSend) {
      pod->RecomputeLoad();
      const bool paid = TryUseEnergy(&pod->power.energy, pod->jumpCost);
      if (!paid && Multiplayer) return;
      if (paid && send) SendAction(action, argument);
    }
    // Upward speed is negative. With a jump value of 200 the launch speed is -200, or -340 with
    // PS_HYPERJUMP.
    pod->launchSpeed = -Values.jump - ((pod->statusFlags & PS_HYPERJUMP) ? 140 : 0);
    pod->BeginJump();
    if (pod->ai) pod->ai->MotionHook(4);
  } else if (action == 11) {
    // The two flags are swapped together because ReceivePodState reads both: PS_JETS would end the
    // airborne state there, and PS_ROCKETJUMP holds back the server's position.
    pod->statusFlags &= ~static_cast<int32_t>(PS_JETS);
    pod->statusFlags |= static_cast<int32_t>(PS_ROCKETJUMP);
    pod->launchSpeed = -Values.rocket;
    pod->BeginJump();
    pod->jumpTimer = 40;
    if (pod->ai) pod->ai->MotionHook(11);
  } else if (action == 13) {
    // The logout goes to the server; its answer ends this player's game (another player's
    // logout is the server's player-left message, not a game over here).
    if (send) SendAction(action, argument);
    else if (noSend && pod->isLocalPlayer) DisplayMessage("Game Over");
  }
}

namespace {

// Values from -50 to 50 give 0. Beyond that the 50 is taken off, so the result grows from 0
// without a jump at the edge: 60 gives 10 and -60 gives -10.
int32_t DeadZone(int32_t v) {
  if (v > -50 && v < 50) return 0;
  return v > 0 ? v - 50 : v + 50;
}

}  // namespace

void ApplyPodInput(int32_t id, int32_t input, const PodInputRecord& rec) {
  // The numbered steps depend on their order: hover takes the fire bit away before step 7 reads
  // it, and crouching sets the turret and pitch rates after step 4, so its rates win.
  PodObject* pod = FindPod(id);
  if (!pod) return;
  // 1.
  if (rec.buttons & 1) input |= 1;
  if (rec.buttons & 2) input |= 2;
  if (rec.buttons & 4) {
    // Aims turret and pitch at 0. viewReset then keeps step 4 from setting rates over these aims
    // until the player steers again.
    pod->AimTurretAt(0);
    pod->AimPitchAt(0);
    pod->autoLevel = 1;
    pod->viewReset = 1;
    input |= 4;
  }
  // drive and turn still hold the values of the previous call, so centring ends once the walker
  // was neither driving nor turning and the button is up.
  if (pod->drive == 0 && pod->turn == 0 && !(rec.buttons & 4)) pod->viewReset = 0;
  // 2. Pitch.
  int32_t pitchInput = 0;
  // Modes 1 and 2 use the stick's y axis for pitch, with opposite signs. A y of 100 gives 20 or
  // -20, the same rates the buttons give in the other modes.
  if (Prefs.joymode == 1) pitchInput = rec.y / 5;
  else if (Prefs.joymode == 2) pitchInput = -rec.y / 5;
  else {
    if (rec.buttons & 0x200) pitchInput = -20;
    else if (rec.buttons & 0x100) pitchInput = 20;
    if (rec.buttons & 8) input |= 0x80;
  }
  // 3. Turret.
  int32_t turretInput = 0;
  bool turretTargetSet = false;
  if (Prefs.joy_ztwist == 0) {
    if (rec.buttons & 0x800) turretInput = 20;
    else if (rec.buttons & 0x400) turretInput = -20;
  } else if (Prefs.joy_ztwist == 1) {
    turretInput = rec.twist;
  } else if (Prefs.joy_ztwist == 2) {
    // This mode treats the twist as a place to aim at instead of a rate. turretTargetSet then
    // stops step 4 from setting a rate over that aim.
    turretInput = rec.twist * 4;
    pod->AimTurretAt(turretInput);
    turretTargetSet = true;
  }
  // 4.
  if (turretInput != 0 || pitchInput != 0) {
    pod->viewReset = 0;
    pod->autoLevel = 0;
  }
  if (!pod->viewReset) {
    if (!turretTargetSet) pod->SetTurretRate(turretInput);
    pod->SetPitchRate(pitchInput);
  }
  // 5. Hover: fire drives the jets.
  if (pod->hover) {
    if (input & 1) pod->statusFlags |= static_cast<int32_t>(PS_JETS);
    else pod->statusFlags &= ~static_cast<int32_t>(PS_JETS);
    // While hovering the fire bit means jets, so it is taken out here. Step 7 therefore clears
    // PS_FIREHELD, and inputFlags does not show fire either.
    input &= ~1;
    pod->statusFlags |= static_cast<int32_t>(PS_HOVER);
  } else {
    pod->statusFlags &= ~static_cast<int32_t>(PS_HOVER);
  }
  // 6. Crouch, drive and turn.
  if ((input & 0x80) && pod->onGround && pod->speed == 0 && !pod->airborne) {
    pod->statusFlags |= static_cast<int32_t>(PS_CROUCHED);
    pod->drive = pod->turn = 0;
    // The walker stands still while crouched, so the stick turns the turret and pitches the view
    // at half its value, replacing the rates from step 4.
    pod->SetPitchRate(-rec.y / 2);
    pod->SetTurretRate(rec.x / 2);
  } else {
    // Holding the crouch bit asks for no drive, which lets a moving walker come down to the speed
    // of 0 that the crouch test above requires.
    int32_t drive = (input & 0x80) || pod->crouchCounter != 0 ? 0 : -rec.y;
    if (pod->statusFlags & PS_CROUCHED) {
      input |= 4;
      pod->statusFlags &= ~static_cast<int32_t>(PS_CROUCHED);
    }
    // In these modes y is already used for pitch, so the drive comes from the fourth axis.
    if (Prefs.joymode == 1 || Prefs.joymode == 2) drive = DeadZone(rec.fourth);
    int32_t turn = rec.x;
    // Setting 1 goes by the drive being asked for, setting 2 by the speed the walker still has.
    // Under setting 1, an x of 30 with a drive of -40 gives a turn of -30.
    if ((Prefs.joy_turnrev == 1 && drive < 0) || (Prefs.joy_turnrev == 2 && pod->speed < 0)) turn = -turn;
    pod->drive = drive;
    pod->turn = turn;
  }
  pod->SetDriveValue(pod->drive);
  pod->SetTurnValue(pod->turn);
  // 7.
  pod->inputFlags = input;
  if (input & 1) pod->statusFlags |= static_cast<int32_t>(PS_FIREHELD);
  else pod->statusFlags &= ~static_cast<int32_t>(PS_FIREHELD);
  // Sent on each call while the bit is set; PodAction turns it down as long as the walker is
  // airborne. It comes last, so the jump starts with this call's flags.
  if (input & 2) PodAction(id, 4, 0, false);
}

void ReceivePodState(int32_t id, const Vec3i& at, int32_t heading, int32_t pitch, int32_t turret,
                     int32_t flags, int32_t status, const int32_t legs[4]) {
  // The exact lookup keeps -1 from reaching the local walker. The legs array must be in
  // SendPodState's order: three leg timers, then the lift value.
  PodObject* pod = FindPodById(id);
  if (!pod || !pod->alive) return;
  // Flags without bit 0x80 are not stored, so the walker keeps its earlier input flags.
  if (flags & 0x80) pod->inputFlags = flags;
  for (int i = 0; i < 3; ++i) pod->legTimer[i] = legs[i];
  pod->liftValue = legs[3];
  pod->pitch = pitch;
  pod->statusFlags = status;
  if (status & PS_JETS) pod->airborne = 0;
  const bool jumping = pod->airborne || (status & PS_ROCKETJUMP);
  // A jump runs locally, and the server's position, heading and turret are held back so that they
  // do not pull the walker out of it. If the last accepted update is over 600 clock counts old
  // they are taken anyway: after one at 1000, an update at 1600 is held back and one at 1601 is
  // used. Pitch and status are taken in either case.
  if (!jumping || GameClock - pod->lastServerUpdateTick > 600) {
    pod->position = at;
    pod->heading = heading;
    pod->turretAngle = turret;
    pod->lastServerUpdateTick = GameClock;
  }
}

void ShowIncomingText(int32_t senderId, const char* text) {
  if (!text) return;
  PodObject* sender = senderId == -1 ? nullptr : FindPodById(senderId);
  // Console and value lines run only from the server or the local player; from anyone else
  // they are shown as text.
  const bool trusted = senderId == -1 || (sender && sender == GetPlayerPod());
  if (text[0] == '*' && trusted) {
    ConsoleCommand(text + 1);
    return;
  }
  if (text[0] == '/' && senderId == -1 && Multiplayer) {
    ConfigFile* prefs = PreferenceStore();
    // The line is tried as a game value first, and only if that is refused as a preference.
    if (SetGameValue(text + 1)) DisplayMessage("Game Value set.");
    else if (prefs && prefs->ParseLine(text + 1)) DisplayMessage("Pref Value set.");
    else DisplayMessage("Unable to parse game value.");
    return;
  }
  // A dead walker's text is dropped. An id that matches no walker falls through and is shown
  // without a name.
  if (sender) {
    if (!sender->alive) return;
    const std::string line = sender->podName + ":" + text;
    DisplayMessage(line.c_str());
    return;
  }
  DisplayMessage(text);
}

void SendPodState() {
  if (!Multiplayer) return;
  const PodObject* pod = GetPlayerPod();
  if (!pod || !pod->alive) return;
  // The receivers read heading, turret, pitch, input flags and status, then the four leg
  // values: the three leg timers and the lift value.
  SendEntityState(pod->position.x, pod->position.y, pod->position.z, pod->heading, pod->turretAngle, pod->pitch,
                  pod->inputFlags, pod->statusFlags, pod->legTimer[0], pod->legTimer[1], pod->legTimer[2],
                  pod->liftValue, 0);
}

void SetPodPowerStatus(int32_t id, const int32_t hull[4], const int32_t shield[4], int32_t energyPercent,
                       int32_t status) {
  PodObject* pod = FindPod(id);
  if (!pod || !Multiplayer) return;
  for (int q = 0; q < 4; ++q) {
    pod->serverHull[q] = hull[q];
    pod->serverShield[q] = shield[q];
  }
  pod->serverEnergyPercent = energyPercent;
  // Turns the server's percentage into units: 50 percent of an energyMax of 3000 gives 1500. The
  // product is made in 64 bits so that a large maximum cannot overflow it.
  pod->power.energy = static_cast<int32_t>(int64_t{energyPercent} * pod->power.energyMax / 100);
  pod->statusFlags = status;
}

void SetPodScore(int32_t id, int32_t score) {
  PodObject* pod = FindPod(id);
  if (!pod) return;
  pod->score = score;
  pod->RecomputeLoad();
}

// A negative argument means leave that value alone: (500, -1, 2, -1) sets score to 500 and
// scoreValues[1] to 2.
void SetPlayerScoreValues(int32_t a, int32_t b, int32_t c, int32_t d) {
  PodObject* pod = GetPlayerPod();
  if (!pod) return;
  if (a >= 0) pod->score = a;
  const int32_t rest[3] = {b, c, d};
  for (int i = 0; i < 3; ++i) {
    if (rest[i] >= 0) pod->scoreValues[i] = rest[i];
  }
}

void DropInPod(int32_t id, const Vec3i& at) {
  if (PodObject* pod = FindPod(id)) pod->Reset(&at);
}

void PodLeftGame(int32_t id) {
  PodObject* pod = FindPod(id);
  if (!pod) return;
  // Large enough for a name of 255 characters and the words after it. The text is built before
  // RemovePod because the name belongs to the walker.
  char text[300];
  std::snprintf(text, sizeof text, "%s left the game.", pod->podName.c_str());
  DisplayMessage(text);
  RemovePod(pod);
}

void ShowSelectedTarget() {
  GameObject* target = PlayerTargetId == -1 ? nullptr : PhysicsOfId(PlayerTargetId);
  if (!target) {
    DisplayMessage("No target selected.");
    return;
  }
  char text[300];
  std::snprintf(text, sizeof text, "%s selected as current target.", target->name ? target->name : "");
  DisplayMessage(text);
  PlayWarning(11);
}

int32_t PodHeading(int32_t id) {
  PodObject* pod = FindPod(id);
  return pod ? pod->heading : 0;
}

bool GetPodCameraTarget(int32_t id, int32_t* cycleIndex, PodCameraTarget* out) {
  PodObject* pod = nullptr;
  // With a cycle index, id is ignored. Stepping past the end sets the caller's index to 0 and
  // shows the local walker, not the head: with three walkers, index 3 does this.
  if (cycleIndex) {
    pod = GetFirstPod();
    for (int32_t i = 0; pod && i < *cycleIndex; ++i) pod = GetNextPod(pod);
    if (!pod) {
      *cycleIndex = 0;
      pod = GetPlayerPod();
    }
  } else {
    pod = FindPod(id);
  }
  if (!pod) return false;
  out->eye = pod->EyePoint();
  out->position = pod->position;
  out->heading = pod->heading;
  out->turret = pod->turretAngle;
  out->pitch = pod->pitch;
  if (pod->deathOrbitOn) {
    // The dead walker's view circles its wreck: the orbit's point, turned by a half turn to look
    // back at the centre (the eye is where the view stands, less the view's raise of 500).
    int32_t x = 0, y = 0, z = 0;
    pod->deathOrbit.Get(&x, &y, &z, &out->heading, &out->pitch);
    out->eye = Vec3i{x, y + 500, z};
    out->turret = 2048;
  }
  out->team = pod->team;
  out->status = pod->statusFlags;
  out->input = pod->inputFlags;
  return true;
}

bool PodStatusView::Read(int32_t id, bool full) {
  PodObject* pod = FindPod(id);
  if (!pod) return false;
  alive = pod->alive != 0;
  this->id = pod->id;
  kills = pod->pilot[PILOT_KILLS];
  deaths = pod->deaths;
  score[0] = pod->score;
  for (int i = 0; i < 3; ++i) score[1 + i] = pod->scoreValues[i];
  std::snprintf(name, sizeof name, "%s", pod->podName.c_str());
  position = pod->position;
  // A short read stops here and leaves the percentages as they were in the view.
  if (!full) return true;
  const PodPower& p = pod->power;
  auto percent = [](int32_t value, int32_t max) {
    // A maximum of 0 gives 0 instead of a division by zero. Results are cut down, so 1 of 300
    // shows as 0.
    return max > 0 ? static_cast<int32_t>(int64_t{value} * 100 / max) : 0;
  };
  capacitorPercent = percent(p.capacitor, p.capacitorMax);
  // The spare energy is measured against energyMax, the same scale as the main energy.
  sparePercent = percent(p.spare, p.energyMax);
  // In multiplayer the percentages stored by SetPodPowerStatus are shown, not ones worked out from
  // the local values.
  energyPercent = Multiplayer ? pod->serverEnergyPercent : percent(p.energy, p.energyMax);
  for (int q = 0; q < 4; ++q) {
    hullPercent[q] = Multiplayer ? pod->serverHull[q] : percent(p.hull[q], p.hullMax);
    shieldPercent[q] = Multiplayer ? pod->serverShield[q] : percent(p.shield[q], p.shieldMax);
    // A living walker's hull shows at least 2 percent.
    if (pod->respawnCountdown == 0 && hullPercent[q] < 2) hullPercent[q] = 2;
  }
  return true;
}

// ---- Inventory file block -----------------------------------------------------------------

void WritePodSlotBlock(PodObject* pod, std::string* out) {
  // The walker's name decides its entry: "full" and "random", in any letter case, are kept as open
  // slots, and other names are written as locked pilots.
  if (!pod || !out) return;
  char line[600];
  *out += "POD_SLOT_BEGIN\n";
  if (pod == GetPlayerPod()) {
    *out += "MUST_HAVE\nPILOT=PLAYER\n";
  } else if (strcasecmp(pod->podName.c_str(), "full") == 0) {
    *out += "FULL\n";
  } else if (strcasecmp(pod->podName.c_str(), "random") == 0) {
    *out += "MUST_HAVE\n";
  } else {
    *out += "LOCKED\n";
    if (pod->ai) {
      static const int kTraits[7] = {PT_BRAVERY, PT_GUNNERY, PT_KILLS, PT_EVADE, PT_SORTIES, PT_WAGES, PT_PRICE};
      // Stores the AI's current traits in the walker by position, while the line below reads them
      // by the PILOT_ indices, so kTraits must keep the same order as those.
      for (int i = 0; i < 7; ++i) pod->pilot[i] = pod->ai->GetPersonality(kTraits[i]);
    }
    std::snprintf(line, sizeof line, "PILOT=%s,%d,%d,%d,%d,%d,%d,%d,%d\n", pod->podName.c_str(),
                  pod->pilot[PILOT_BRAVERY], pod->pilot[PILOT_GUNNERY], pod->pilot[PILOT_KILLS],
                  pod->pilot[PILOT_EVADE], pod->pilot[PILOT_SORTIES], pod->pilot[PILOT_WAGES],
                  pod->pilot[PILOT_PRICE], 1);
    *out += line;
  }
  *out += "UNIQUE=0\nMODEL=1\nSET\n";
  // A nonzero bayWord puts a module under SET, and zero puts it under USER in the loop below.
  // Empty bays are not written at all.
  for (const ModuleInfo& bay : pod->bays) {
    if (bay.kind != NULLTYPE && bay.bayWord != 0) *out += std::string(KindToName(bay.kind)) + ",0\n";
  }
  *out += "USER\n";
  for (const ModuleInfo& bay : pod->bays) {
    if (bay.kind != NULLTYPE && bay.bayWord == 0) *out += std::string(KindToName(bay.kind)) + ",0\n";
  }
  *out += "POD_SLOT_END\n\n";
}

// ---- The console's and the AI's view of the local walker ----------------------------------

bool PlayerPodPosition(Vec3i* position, int32_t* team) {
  PodObject* pod = GetPlayerPod();
  if (!pod) return false;
  *position = pod->position;
  *team = pod->team;
  return true;
}

int32_t PlayerPodId() {
  PodObject* pod = GetPlayerPod();
  return pod ? pod->id : -1;
}

bool PlayerPodBayKinds(int32_t kinds[10]) {
  PodObject* pod = GetPlayerPod();
  if (!pod) return false;
  for (int i = 0; i < kBayCount; ++i) kinds[i] = pod->bays[i].kind;
  return true;
}

void SetPlayerPodModel(int32_t modelKind) {
  PodObject* pod = GetPlayerPod();
  // A kind outside the range is ignored. The test relies on the four kinds having consecutive
  // values.
  if (pod && modelKind >= E_POD_MK1 && modelKind <= E_POD_MK4) pod->SetModel(modelKind);
}

void SpawnTestObjects() {
  PodObject* pod = GetPlayerPod();
  if (!pod) return;
  static const int32_t kKinds[10] = {20, 5, 6, 7, 8, 3, 9, 10, 19, 1};
  // Walks a grid of 5 by 5 places, 10000 apart and centred on the local walker.
  for (int32_t dx = -20000; dx <= 20000; dx += 10000) {
    for (int32_t dz = -20000; dz <= 20000; dz += 10000) {
      int32_t kind = kKinds[quarn::rand() % 10];
      // A place that draws the walker kind stays empty, so fewer than 25 objects may appear.
      if (kind == E_QUARNPOD) continue;
      int32_t sub = 0;
      // Modules get a random sub-kind from 37 to 104.
      if (kind == E_MODULE) sub = 37 + quarn::rand() % 68;
      CreateEntityByKind(kind, sub, 0, pod->position.x + dx, -60000, pod->position.z + dz,
                         (quarn::rand() % 4) * 1024, 0, 0, -1, 0, pod->team);
    }
  }
}

void RobotFireControlPass() {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    // The local walker is left out, and so are dead walkers and those without an AI.
    if (pod != GetPlayerPod() && pod->ai && pod->alive) pod->RefreshFireMode();
  }
  ForEachArmedUnit(ArmedUnitFireControlPass);
}
