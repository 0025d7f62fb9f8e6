/*
 * Draws one frame per RunFrame call and turns elapsed timer ticks into fixed world steps.
 * FrameState leads from the logo (2) through the long load (1) to normal play (0). A normal frame
 * draws world, objects and HUD, closes the picture, then lets RunTicks take network data and input
 * and call StepWorld as often as the clock requires. RawTickCounter is the running count, and
 * GameClock is the copy taken from it once per RunTicks, which the rest of the frame compares
 * against. ResetFrameLoop puts all this back to the start.
 */
#include "rerado/frame_loop.h"

#include <cstdio>
#include <cstdlib>

#include "inc/math/transform.h"

#include "game/ai/ai_interface.h"
#include "game/ai/pvs_table.h"
#include "game/events/timed_events.h"
#include "game/hud/hud_frame.h"
#include "game/hud/hud_interface.h"
#include "game/hud/hud_switches.h"
#include "game/input/key_queue.h"
#include "game/input/mouse_sample.h"
#include "game/messages/camera_step.h"
#include "game/messages/follow_camera.h"
#include "game/messages/game_messages.h"
#include "game/messages/highlight_list.h"
#include "game/messages/key_commands.h"
#include "game/messages/map_extras.h"
#include "game/messages/screen_burst.h"
#include "game/net/net_play.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/profiler/profile_node.h"
#include "game/script/mission_script.h"
#include "game/structures/structure_manager.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "gfont/hud_panel.h"
#include "gfont/logo_image.h"
#include "inc/config/preferences.h"
#include "inc/math/transform.h"
#include "inc/math/vis_entry.h"
#include "inc/render_globals.h"
#include "obj3d/beams.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/dynamic_lights.h"
#include "obj3d/glide_backend.h"
#include "obj3d/glows.h"
#include "obj3d/line_objects.h"
#include "obj3d/particles.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/render_view.h"
#include "obj3d/world_meshes.h"
#include "platform/timer/mmtimer.h"
#include "rerado/startup.h"

long StepWorldCount = 0;
FrameRateMeter FrameRate;

namespace {
GlowCamera FrameGlowCamera() {
  const Transform& camera = FrameCamera();
  return GlowCamera{Vec3i{camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2]},
                    camera.lastAngles[2]};
}


// The most ticks one RunTicks call turns into steps. At the reset value of 4 ticks per step that
// is at most 8 world steps.
constexpr int kMaxTicksPerFrame = 32;
int animationCounter = 0;
int lastStatisticsTime = 0;
// The last frame's visibility choice for the camera and the world polygons it drew.
int visibilityResult = 0;
int visibleCount = 0;
// Remembers that the module page's drop beacon exists, so DrawHud creates and expires it only when
// the page opens or closes.
bool beaconShown = false;
unsigned int timerId = 0;
bool timerStarted = false;
bool testCameraOn = false;
// Set once QUARN_CAMERA has been looked up, so the environment is read on the first normal frame
// after a reset and not on each one.
bool testCameraRead = false;
Transform testCamera;

// On the Rerado3D path a world frame passes on SceneLogRequest and then clears it, so one request
// covers one frame. A logo frame passes 0 and leaves the request waiting.
void BeginFrame(bool logo) {
  if (UseGlide) {
    CountGlideFrame();
    GlideTextureEnable(1);
    if (logo) GlideFilter(1);
  } else {
    D3DBeginFrame(logo ? 0 : SceneLogRequest);
    D3DFrameHook();
    if (logo)
      D3DFilter(1);
    else
      SceneLogRequest = 0;
  }
}

// The Glide window swaps the buffers itself after RunFrame.
void EndFrame() {
  if (!UseGlide) D3DEndFrame();
}

void PerSecondPass() {
  FrameRate.Sample(GameClock);
  if (!Multiplayer && Script) Script->Tick();
  NetSecondTick();
  RunTimedEvents();
  // The mark is the present clock, not the old mark plus 120, so lateness is not made up: a pass
  // at tick 135 puts the next one at 255 or later.
  SecondMark = GameClock;
  if (!UseGlide) D3DSecondTick();
  // Thirty passes are at least 30 * 120 = 3600 ticks.
  if (++HalfMinuteCount >= 30) {
    if (!UseGlide) D3DMarkAllTexturesDirty();
    HalfMinuteCount = 0;
    // A mesh object gone since the last rebuild: the height grid is made again.
    if (GroundTakeRebuildFlag()) BuildGroundHash(WorldModel());
  }
}

// The multimedia timer calls this on a thread of its own, apart from the frame loop.
void OnTimerEvent(unsigned int, unsigned int, uintptr_t, uintptr_t, uintptr_t) { TimerTick(); }

}  // namespace

// Returns QuitFlag; a nonzero value makes D3DRenderFrame return false and ends the program. The
// logo frame returns 0 early, while the call that finishes the load goes straight on to draw the
// first world frame.
int RunFrame() {
  // Without the timer each frame supplies its own time: 8 ticks, or two world steps at 4 ticks per
  // step.
  if (!TimerEnabled) RawTickCounter.fetch_add(8, std::memory_order_relaxed);

  if (FrameState == 2) {
    BeginFrame(true);
    // The logo stays on screen while the second frame runs the long load.
    Logo.Draw(0, 0, float(ScreenWidth), float(ScreenHeight), 0);
    Logo.Draw(0, 0, float(ScreenWidth), float(ScreenHeight), 0);
    EndFrame();
    FrameState = 1;
    return 0;
  }
  if (FrameState == 1) {
    FinishAppload(PendingMapName);
    FrameState = 0;
    SetFarDistance(MapType == 14 ? 90000 : 120000);
    LogPrint("Appload complete.\n");
  }

  animationCounter = (animationCounter + 1) % 30;
  // Folds the counter into a rise and fall: 15 gives 15, 16 gives 14, 29 gives 1, and then it
  // starts again from 0.
  AnimationPhase = animationCounter > 15 ? 30 - animationCounter : animationCounter;

  BeginFrame(false);
  // GameClock still has the value from the last RunTicks, since this frame's ticks run after the
  // drawing.
  if (GameClock - SecondMark >= 120) PerSecondPass();

  SetRenderOption(Prefs.DynamicLighting);
  // The preference, which the console word detailmap toggles and a texture format without
  // room for the pass clears at load.
  SetDetailTextures(Prefs.detailmap != 0);
  SetViewVector(4000, -30000, 3000);
  if (!testCameraRead) {
    testCameraRead = true;
    ReadTestCamera(std::getenv("QUARN_CAMERA"));
  }
  if (!testCameraOn) PlaceCamera();
  SetViewFromCamera(FrameCamera());
  // The panels that go with the world stay off while the view follows an object or the game
  // is over.
  const bool hudWithWorld = GameOverTime == 0 && !FollowCameraOn;
  BeginRenderLists();

  if (WorldDrawOn) {
    const Transform& viewpoint = CameraTransform();
    PvsAssignVisibility(viewpoint.lastPosition[0], viewpoint.lastPosition[1], viewpoint.lastPosition[2],
                        &visibilityResult);
    // The wire-frame world's lines carry no depth: they go over the sky, the solid world under it.
    if (!WireFrameWorld) visibleCount = DrawWorldMesh(0);
    if (SkyDomeOn()) DrawSkyDome(SkyDrawMode());
    if (WireFrameWorld) visibleCount = DrawWorldMesh(1);
    FlushRenderLists();
    DrawHighlightedPolygons();
  }
  if (ObjectDrawOn) {
    DrawAllPods();
    TargetMarkerUpdate();
    DrawEntities();
    DrawParticles();
    DrawEditPaths();
    DrawArcs();
    if (CollisionGridDrawOn) DrawCollisionVolumes();
    if (!Multiplayer && AiPointDrawOn) DrawAiPaths();
    DrawStructures();
    FlushRenderLists();
    DrawGlows(FrameGlowCamera());
  }
  ScreenBurstDraw();
  FlushRenderLists();

  ++FrameCounter;
  FrameRate.CountFrame();
  SetDetailFromFrameRate(FrameRate.Average());

  // Mode 0 draws the HUD inside the frame; mode 1 draws it below, after the frame is closed and
  // the ticks have run. DrawHud is not called for other values.
  if (HudBlitMode == 0) DrawHud(hudWithWorld);
  if (hudWithWorld) {
    DrawLineObjects();
    DrawScreenMarkers();
  }
  EndFrame();
  // Running the ticks after EndFrame keeps the world unchanged while it is being drawn; what moves
  // here shows in the next frame.
  RunTicks();
  if (HudBlitMode == 1) DrawHud(hudWithWorld);
  EndOfFrameChecks();
  if (StatisticsShown)
    DrawStatistics();
  else
    MessageHudSetLine(-1, nullptr);
  return QuitFlag;
}

// Also called by D3DIdleStep, so network play goes on without frames. Network data is taken even
// before a mission is loaded; input and world steps are not.
void RunTicks() {
  NetReceive();
  if (!MissionLoaded) return;
  PlayerInputStep();
  // Pod state goes out at most once every 13 ticks. GameClock is refreshed only below, so this
  // test uses the previous call's time.
  if (GameClock - LastSendTime > 12) {
    LastSendTime = GameClock;
    SendPodState();
    NetReceive();
  }

  GameClock = RawTickCounter.load(std::memory_order_relaxed);
  int elapsed = GameClock - LastTickSeen;
  // Moves on by the full time even when the steps are capped. If the counter goes from 1000 to
  // 1100, 32 ticks are run and the other 68 are gone for good, though GameClock reads 1100.
  LastTickSeen = GameClock;
  // A long stall is dropped, not caught up; a counter that went back runs no step.
  if (elapsed > kMaxTicksPerFrame) elapsed = kMaxTicksPerFrame;
  if (elapsed < 0) elapsed = 0;
  if (TicksPerStep < 1) TicksPerStep = 1;
  for (int i = 0; i < elapsed; ++i) {
    // StepPhase carries left-over ticks to the next call: with 4 ticks per step, 6 ticks make one
    // step and leave 2 towards the next.
    if (++StepPhase >= TicksPerStep) {
      StepPhase = 0;
      StepWorld();
    }
  }
}

// One fixed step of the game. WorldStepPaused holds back the entities, particles, lights, rain and
// glows, but the pods, target marker, screen burst and AI search go on.
void StepWorld() {
  ++StepWorldCount;
  TargetMarkerTick();
  {
    const Transform& camera = FrameCamera();
    UpdateVisEntries(camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2],
                     camera.lastAngles[0], camera.lastAngles[1]);
  }
  UpdateAllPods();
  ScreenBurstStep();
  if (!WorldStepPaused) {
    TickArcs();
    TickLineObjects();
    // While it rains, new drops fall ahead of the camera each step.
    if (RainOn) {
      const Transform& camera = FrameCamera();
      RainView view;
      view.position = Vec3i{camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2]};
      view.heading = camera.lastAngles[2];
      SpawnRain(view);
    }
    UpdateEntities();
    TickParticles();
    TickDynamicLights();
    RaytraceService();
    ThreatListUpdate();
    UpdateGlowVisibility(FrameGlowCamera());
    UpdateEntityTransforms();
  }
  AiSearchService();
  SwapHighlightLists();
}

// Expects x,y,z,heading,pitch. The %n count must land on the end of the string, so "1,2,3,4,5x" is
// refused. Null or malformed text leaves the test camera off. SetAngles takes the angles in
// another order: "100,-200,300,90,10" becomes SetAngles(10, 0, 90).
bool ReadTestCamera(const char* text) {
  testCameraOn = false;
  if (!text) return false;
  int x = 0, y = 0, z = 0, heading = 0, pitch = 0, used = 0;
  if (std::sscanf(text, "%d,%d,%d,%d,%d%n", &x, &y, &z, &heading, &pitch, &used) != 5 || text[used] != 0) {
    return false;
  }
  testCamera.Reset();
  testCamera.SetPosition(x, y, z);
  testCamera.SetAngles(pitch, 0, heading);
  testCameraOn = true;
  return true;
}

// The one place that chooses between the test camera and the game's camera, so view, glows and
// rain agree on it.
const Transform& FrameCamera() { return testCameraOn ? testCamera : CameraTransform(); }

// Inverts a copy, so the caller's camera is untouched; the view origin comes from the camera
// before inversion, cut to whole numbers.
void SetViewFromCamera(const Transform& camera) {
  Transform view = camera;
  view.SetWorldToInverse();
  SetWorldViewMatrix(view.world);
  SetViewOrigin(int32_t(camera.copy.at(0, 3)), int32_t(camera.copy.at(1, 3)), int32_t(camera.copy.at(2, 3)));
}

// timeBeginPeriod must be matched by one timeEndPeriod with the same value, and timerStarted keeps
// the two paired. It is set even if timeSetEvent returns 0, so that StopTickTimer still restores
// the period and only skips the kill.
void StartTickTimer() {
  if (timerStarted) return;
  timeBeginPeriod(8);
  timerId = timeSetEvent(8, 0, OnTimerEvent, 0, TIME_PERIODIC);
  timerStarted = true;
}

void StopTickTimer() {
  if (!timerStarted) return;
  if (timerId) timeKillEvent(timerId);
  timeEndPeriod(8);
  timerId = 0;
  timerStarted = false;
}

// A zero time means no capture or no game end is pending. At most one queued key is handled per
// frame, passed from handler to handler until one returns 0 for it.
void EndOfFrameChecks() {
  if (ProfileCaptureTime && GameClock > ProfileCaptureTime) {
    ProfileCaptureTime = 0;
    WriteProfileReport("cycle.lst");
    DisplayMessage("Profiling data captured.");
  }
  if (GameOverTime && GameClock > GameOverTime) QuitFlag = 1;

  int key = TakeQueuedKey();
  if (!key) return;
  // While chat is being typed the module HUD is skipped, so its keys reach the text instead.
  if (!ChatTypingActive()) key = ModsHudHandleCommand(key);
  if (key) key = ChatInputHandleKey(key);
  if (!key) return;
  if (GlowEditMode && GlowEditKey(key, FrameGlowCamera())) return;
  // A key the command menu leaves over goes to the debug commands; one it used up makes the menu's
  // commands be built again.
  if (const int rest = CommandMenuHandleKey(key))
    DebugKeyCommand(rest);
  else
    CommandMenuBuildCommands();
}

void DrawStatistics() {
  // Called each frame while statistics are shown, but the lines are rewritten only every 120
  // ticks.
  if (GameClock - lastStatisticsTime < 120) return;
  lastStatisticsTime = GameClock;
  char line[100];
  std::snprintf(line, sizeof line, "FR:%d VASSIGN:%d YCOUNT: %d", FrameRate.Average(), visibilityResult, visibleCount);
  MessageHudSetLine(0, line);
  int textures = 0, lists = 0, triangles = 0, tessellated = 0;
  GetRenderStats(&textures, &lists, &triangles, &tessellated);
  std::snprintf(line, sizeof line, "TC:%d TL: %d TRI:%d TESS: %d", textures, lists, triangles, tessellated);
  MessageHudSetLine(1, line);
  if (!Multiplayer) return;
  int ms = 0, msPerList = 0, lossIn = 0, lossOut = 0, bytesIn = 0, bytesOut = 0;
  NetStatistics(&ms, &msPerList, &lossIn, &lossOut, &bytesIn, &bytesOut);
  std::snprintf(line, sizeof line, "%d MS %d MS/LST", ms, msPerList);
  MessageHudSetLine(4, line);
  std::snprintf(line, sizeof line, "%d IBPS %d OBPS", bytesIn, bytesOut);
  MessageHudSetLine(5, line);
  std::snprintf(line, sizeof line, "%d%%lossin %d%%lossout", lossIn, lossOut);
  MessageHudSetLine(6, line);
}

void DrawHud(bool withWorld) {
  const bool modulePage = CommandMenuInModulePage();
  if (modulePage && !beaconShown) {
    const PodObject* walker = GetPlayerPod();
    // Without a player pod the beacon starts at 0, 0.
    DropBeaconCreate(190, walker ? walker->position.x : 0, walker ? walker->position.z : 0);
    MPlannerHudResetView();
    beaconShown = true;
  } else if (!modulePage && beaconShown) {
    DropBeaconExpire();
    beaconShown = false;
  }
  // The mouse steers the walker, except while a module page lets it move the drop point.
  SetMousePolling(modulePage ? 0 : 1);
  // At the end the panels of the world go (withWorld is false then), but the message panel
  // stays, so the end text is read until the program ends.
  DrawHudPanels(withWorld);
}

// Stops the timer first, so it does not go on counting while the clocks are cleared. It is not
// started again here; that takes a call to StartTickTimer. FrameState 2 brings back the logo and
// the load.
void ResetFrameLoop() {
  StopTickTimer();
  RawTickCounter = 0;
  GameClock = LastTickSeen = StepPhase = QuitFlag = GameOverTime = 0;
  SecondMark = HalfMinuteCount = LastSendTime = AmbientSoundTime = ProfileCaptureTime = 0;
  TicksPerStep = 4;
  FrameState = 2;
  AmbientSoundPeriod = 480;
  StatisticsShown = SceneLogRequest = 0;
  FrameCounter = 0;
  StepWorldCount = 0;
  FrameRate = FrameRateMeter();
  WorldStepPaused = 0;
  animationCounter = AnimationPhase = lastStatisticsTime = 0;
  visibilityResult = visibleCount = 0;
  beaconShown = false;
  testCameraOn = testCameraRead = false;
}
