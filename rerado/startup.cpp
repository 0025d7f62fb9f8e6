/*
 * Brings the game up in stages and takes it down again. StartupArchivesAndConfig opens the
 * archives and settings; AppLoad then settles the options, the connection, the subsystems and the
 * script, and ends in Appstart, which only notes the map to load. The long mission load is
 * FinishAppload's work and relies on all of that being done. UnloadMission undoes the mission, and
 * AppShutdown calls it before it closes the rest. The stages share globals such as MapType,
 * Multiplayer and ScriptLibrary.
 */
#include "rerado/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "common/audio.h"
#include "game/ai/ai_interface.h"
#include "game/config/game_values.h"
#include "game/console/console.h"
#include "game/events/timed_events.h"
#include "game/hud/hud_interface.h"
#include "game/input/input_devices.h"
#include "game/input/key_queue.h"
#include "game/inventory/inventory.h"
#include "game/messages/camera_step.h"
#include "game/messages/hud_layout.h"
#include "game/messages/map_extras.h"
#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/pods/pod_manager.h"
#include "game/script/mission_script.h"
#include "game/structures/structure_manager.h"
#include "game/transport/transport_manager.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "game/world/game_ai_world.h"
#include "game/world/sun.h"
#include "gfont/hud_font.h"
#include "gfont/logo_image.h"
#include "inc/config/preferences.h"
#include "inc/math/angles.h"
#include "inc/math/mesh_extents.h"
#include "inc/math/vis_entry.h"
#include "inc/render_globals.h"
#include "obj3d/beams.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/dynamic_lights.h"
#include "obj3d/glide_backend.h"
#include "obj3d/glows.h"
#include "obj3d/particles.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/star_field.h"
#include "obj3d/texture_table.h"
#include "obj3d/world_meshes.h"
#include "qpkapilib/qpkapi.h"
#include "rerado/command_line.h"
#include "rerado/d3d_main.h"
#include "rerado/frame_loop.h"

MissionScript* Script = nullptr;

namespace {

// Owns the script; Script is the plain pointer to the same object, and UnloadMission clears both.
std::unique_ptr<MissionScript> scriptObject;
// The upper-case map name from which FinishAppload loads the map's data.
char mapBaseName[256] = "";

// Map display names by map number 1..23.
const char* const kMapNames[] = {
    "Pipetown",         "Alcatraz",         "Canyon",           "Metro",
    "Volcano",          "Disciple Base",    "Shield Generator", "Munitions Depot",
    "Triplatinum Mine", "Recycle Bin",      "Knights Base",     "Liberator Empty",
    "Liberator Base",   "Jungle",           "Shield Generator", "Shield Generator",
    "Shield Generator", "Alliance Base",    "Fjorme",           "Jungle Crash Site",
    "Rarozo Vurada Zaridav", "Liberator Base", "Geslo",
};
constexpr int kMapNameCount = sizeof kMapNames / sizeof kMapNames[0];
static_assert(kMapNameCount == 23, "one name per map 1..23");

// Cuts the text to fit, ends it with a zero, and turns a null source into an empty string.
void CopyText(char* dst, const char* src, size_t size) {
  std::snprintf(dst, size, "%s", src ? src : "");
}

// For archives the game cannot run without: a result of -1 goes to the fatal stop.
void LogRequiredArchive(const char* name, const char* failure) {
  if (QPKAPI::LogLib(name) == -1) FatalShutdown(failure);
}

}  // namespace

// Map 3 reads entry 2, "Canyon"; map 24 gives "CITY24". The result is the caller's own buffer,
// with the text cut to its size.
const char* MapDisplayName(int mapType, char* buffer, int size) {
  if (mapType >= 1 && mapType <= kMapNameCount)
    std::snprintf(buffer, static_cast<size_t>(size), "%s", kMapNames[mapType - 1]);
  else
    std::snprintf(buffer, static_cast<size_t>(size), "CITY%d", mapType);
  return buffer;
}

int StartupArchivesAndConfig(const char* commandLine) {
  QPKAPI::Init(20, 1);
  LogPrint("Qpkapi init\n");
  QPKAPI::LogCurrentDir();
  LogRequiredArchive("SOUNDS.QPK", "Failed to log sounds.qpk");
  LogRequiredArchive("GAME.QPK", "Failed to log game.qpk");
  LogRequiredArchive("ART.QPK", "Failed to log art.qpk");
  LogRequiredArchive("LORES.QPK", "Failed to load lores.qpk");
  // The result is kept until the preferences and the command line have been read; -1 then switches
  // HiresTextures off, whatever they asked for.
  const int hires = QPKAPI::LogLib("HIRES.QPK");
  // Optional: the result is not looked at, so a failure here does not stop the start.
  QPKAPI::LogLib("MISSIONS.QPK");

  LoadPreferences(true);
  ApplyPreferences();
  if (!LoadGameValues(true)) FatalShutdown("Failed to load configuration file.");
  FeedConfigLines("game.cfg");
  InitSinCosTables();
  const int tokens = ParseCommandLine(commandLine);
  if (hires == -1) Prefs.HiresTextures = 0;
  // Tells AppLoad that this stage is done, so that it does not run twice.
  StartupDone = 1;
  return tokens;
}

// Settles what will be played and prepares it, in an order that matters: options, script library,
// connection, subsystems, script, and last the map, whose number the script may change.
void AppLoad(const char* commandLine) {
  if (!StartupDone) StartupArchivesAndConfig(commandLine);

  int multiplayerRequest = 0;
  GetCommandLineOption(kOptionMultiplayer, &multiplayerRequest);
  GetCommandLineOption(kOptionCity, &MapType);
  GetCommandLineOption(kOptionPort, &ServerPort);
  GetCommandLineOption(kOptionTeam, &PlayerTeam);
  // The lookup can yield null for a text option, which CopyText stores as an empty string.
  CopyText(ServerHost, GetCommandLineOption(kOptionHost, nullptr), sizeof ServerHost);
  CopyText(ConnectKey, GetCommandLineOption(kOptionKey, nullptr), sizeof ConnectKey);
  char scriptName[256];
  CopyText(scriptName, GetCommandLineOption(kOptionScript, nullptr), sizeof scriptName);

  // The word "default" selects the library CITY and logs no archive for it; it also keeps the
  // script from changing the map number below.
  const bool defaultScript = std::strcmp(scriptName, "default") == 0;
  if (defaultScript) {
    CopyText(ScriptLibrary, "CITY", sizeof ScriptLibrary);
  } else {
    // The front end names the compiled script ("terall50.vkx"); its library, script and start
    // file are named after it without the extension ("terall50.qpk", ".VKX", ".CFG").
    CopyText(ScriptLibrary, scriptName, sizeof ScriptLibrary);
    char* dot = std::strrchr(ScriptLibrary, '.');
    // Cuts the extension only when no path separator follows the dot: "terall50.vkx" becomes
    // "terall50", while "maps.old/terall50" stays whole.
    if (dot && !std::strpbrk(dot, "/\\")) *dot = '\0';
    char library[300];
    std::snprintf(library, sizeof library, "%s.qpk", ScriptLibrary);
    if (QPKAPI::LogLib(library) == -1) FatalShutdown("Failed to log script library.");
  }

  AudioStartup(true, Prefs.directsound == 0, true);

  // A failed connection ends the program here, before the timer and the subsystems are started.
  if (multiplayerRequest) {
    if (!NetConnect(ServerHost, ServerPort, ConnectKey)) FatalShutdownShown("no connection");
    Multiplayer = 1;
  } else {
    Multiplayer = 0;
  }

  GetCommandLineOption(kOptionNoTimer, &TimerEnabled);
  if (TimerEnabled) StartTickTimer();
  SetModuleAvailability(Multiplayer);
  StartSubsystems();

  if (!Multiplayer) {
    LogPrint("Loading script %s", ScriptLibrary);
    char scriptFile[300];
    std::snprintf(scriptFile, sizeof scriptFile, "%s.VKX", ScriptLibrary);
    // Opened and closed again only to see whether it exists, so that a missing script gets a
    // message of its own, apart from a failed load.
    FILE* f = QPKAPI::FOPEN(scriptFile, nullptr);
    if (!f) FatalShutdown("Unable to locate script.\n");
    QPKAPI::FCLOSE(f);
    scriptObject = std::make_unique<MissionScript>();
    Script = scriptObject.get();
    if (!Script->Load(ScriptLibrary)) FatalShutdown("Failed to load script.");
    // A team named by the script replaces the one from the command line.
    if (std::optional<int> team = Script->Team()) PlayerTeam = *team;
    if (std::optional<int> map = Script->MapType(); map && !defaultScript) MapType = *map;
  }

  // Done after the script has had its say, because the name, the archive and the base name all
  // follow from MapType: 3 gives "Canyon", "CITY3.QPK" and "CITY3".
  MapDisplayName(MapType, MapName, sizeof MapName);
  char mapArchive[64];
  std::snprintf(mapArchive, sizeof mapArchive, "CITY%d.QPK", MapType);
  QPKAPI::LogLib(mapArchive);
  char mapBase[64];
  std::snprintf(mapBase, sizeof mapBase, "CITY%d", MapType);
  Appstart(mapBase);
  CreateInputDevices(256, 1, 1);
  OpenConsoleGate();
}

// Sets up the lists and tables that outlive a mission load step; AppLoad calls it before the
// script is loaded.
void StartSubsystems() {
  CreateHandleTable();
  LogPrint("Message start\n");
  CreateTimedEventList();
  LogPrint("TEVENT start\n");
  CreateIdMap();
  LogPrint("ID start\n");
  InitRenderLists();
  LogPrint("Render start\n");
  GroundReset();
  LogPrint("Collide start\n");
  GroundHashReset();
  LogPrint("Ground start\n");
}

// Releases in the reverse of the order of creation. The timed event list is not among these, as
// UnloadMission frees it.
void StopSubsystems() {
  GroundHashFree();
  GroundShutdown();
  FreeRenderLists();
  FreeIdMap();
}

// Loads the logo and records the map name in PendingMapName; no part of the map is loaded here.
int Appstart(const char* mapName) {
  LogPrint("Appstart called\n");
  ResetTextureDatabase();
  Logo.Load("logo");
  FrameState = 2;
  CopyText(PendingMapName, mapName, sizeof PendingMapName);
  return 1;
}

// The mission load proper: HUD and object pools first, then the world mesh and the data tied to
// it, then the player's id, and last the script and the view. Later steps use what earlier ones
// made, so keep the order.
int FinishAppload(const char* mapName) {
  LogPrint("FinishAppload called\n");
  D3DEnableFog(Prefs.Fog);
  Prefs.huddisplay = 1;
  TargetMarkerCreate();
  SetMeshLoadScale(1.0f);
  CopyText(mapBaseName, mapName, sizeof mapBaseName);
  // Only a to z are changed, so "city3" becomes "CITY3" whatever the locale.
  for (char* c = mapBaseName; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');

  CreateVisList(8000);
  LogPrint("VMANAGE started.\n");
  LoadHudFonts();
  LogPrint("FONT started.\n");
  RadarHudInit(8);
  LogPrint("RADAR started.\n");
  StatusHudInit(30);
  LogPrint("STATUS started.\n");
  ModsHudInit(0);
  LogPrint("MODS started.\n");
  ReticuleHudInit(0);
  LogPrint("RETICULE started.\n");
  MPlannerHudInit(8);
  LogPrint("MPLANNER started.\n");
  MessageHudInit(0);
  LogPrint("MESSAGE started.\n");
  TargetHudInit(30);
  LogPrint("TARGET started.\n");
  DbgHudInit(1);
  LogPrint("DBG started.\n");
  for (int i = 0; i < 5; ++i) {
    PowerHudInit(60, i);
    LogPrint("POWER %d started.\n", i);
  }

  InitDynamicLights();
  LogPrint("LIGHT started.\n");
  CreateEntityPools();
  InstallGameAiWorld();
  LogPrint("THING started.\n");
  InitParticles();
  LogPrint("Trifrag started.\n");
  CreateCollisionGrid();
  LogPrint("BINDING started.\n");
  InitStars();
  LogPrint("STARS started.\n");
  CreateSun();
  LogPrint("WEATHER started.\n");
  InitGlows();
  LogPrint("Glow System started.\n");
  // Every texture database of the mission is open now: each picture finds its detail picture,
  // which may lie in another database (without this the detail pass never drew).
  RelinkTextureIds();

  SetVisibilityGridParameters(170, 384);
  // The scale stays in force until it is set again: 1.5 is meant for the world meshes alone, and
  // it goes back to 1.0 right after them.
  SetMeshLoadScale(1.5f);
  LoadWorldMeshes(mapBaseName);
  LogPrint("World mesh loaded.\n");
  SetMeshLoadScale(1.0f);

  LoadGlowFile(mapBaseName);
  BuildWorldOctrees();
  LogPrint("Visibility cube started.\n");

  // Valid only once LoadWorldMeshes has run; the ground hash, the centroids and the PVS are all
  // loaded against this mesh.
  MeshModel* world = WorldModel();
  BuildGroundHash(world);
  LogPrint("Ground hash built.\n");
  LoadCentroids(mapBaseName, world);
  LogPrint("Centroids loaded.\n");
  LoadAltFile(mapBaseName);
  LogPrint("Altitude tables loaded.\n");
  RaytraceInit();
  LogPrint("Raytrace started.\n");
  ThreatListCreate();
  LogPrint("Threat list started.\n");

  PodSystemInit();
  LogPrint("RMANAGE started.\n");
  PvsLoad(mapBaseName, world);
  LogPrint("PVS started.\n");
  LoadAiPoints(mapBaseName);
  LogPrint("AI paths loaded..\n");

  CreateTransportList();
  CreateInventory();
  LogPrint("Inventory system created.\n");

  if (UseGlide) {
    GlideZmode(1);
    GlideFilter(1);
  } else {
    D3DZmode(1);
    D3DFilter(1);
  }

  // From here on UnloadMission writes the mission results.
  MissionLoaded = 1;
  int playerId = -1;
  if (Multiplayer) {
    // Waits, with no time limit, until the connection supplies a player id; Escape is the way out.
    do {
      NetReceive();
      playerId = GetLocalPlayerId();
      // The window messages are pumped here, or no Escape could ever arrive.
      if (playerId == -1 && KeysPending() && TakeQueuedKey() == 27) FatalShutdown("Multiplayer connection aborted.");
    } while (playerId == -1);
  }
  // A network game leaves the loop above with a real id, so only single play comes through here
  // with -1.
  if (playerId == -1) {
    Multiplayer = 0;
    SetModuleAvailability(0);
  }
  SetPlayerId(playerId);

  // Structures, script and starting inventory are set up locally in single play only.
  if (!Multiplayer) {
    BuildStructureManager(WorldMesh());
    LogPrint("Destructable mesh components created.\n");
    if (Script) Script->Start();
    ReadInventoryStartFile(ScriptLibrary);
    RemoveUnpilotedTeamPods();
    LogPrint("Script started.\n");
  }

  SecondMark = GameClock;
  Prefs.map_display = 3;
  LayoutHud(ScreenWidth, ScreenHeight);
  // Direct3D with direct-colour textures runs without detail maps and glow, whatever the
  // preferences said.
  if (!UseGlide && D3DUsesDirectColourTextures()) {
    Prefs.detailmap = 0;
    Prefs.glow = 0;
  }
  // Extras bound to map numbers; a number not listed gets none.
  switch (MapType) {
    case 1: PlaceMapMarkers(); break;
    case 3: SetSkyDrawMode(1); break;
    case 9: case 15: case 17: CreateElevator(); break;
    case 21: SetSkyDrawMode(3); break;
    default: break;
  }
  SetUpEnvironment();
  BindFollowCamera();
  CommandMenuBuildCommands();
  // One input step and one pod update run now, after the camera is bound, so the load ends with
  // both already stepped once.
  PlayerInputStep();
  UpdateAllPods();
  return 1;
}

// Frees what the mission load made. The results are written first, while the script and the
// objects still exist, and clearing MissionLoaded keeps a second call from writing them again.
void UnloadMission() {
  if (MissionLoaded) WriteMissionResults(ScriptLibrary);
  MissionLoaded = 0;
  SavePreferences();
  ReleaseHudPanels();
  FreeTransportList();
  FreeStructureManager();
  FreeInventory();
  PodSystemShutdown();  // before the pools, whose teardown messages reach every handle
  ThreatListFree();
  ReleaseHudFonts();
  ClearGlows();
  ClearArcs();
  FreeEntityPools();
  FreeDynamicLights();  // after the objects, which release their own lights as they go
  RemoveGameAiWorld();
  FreeTimedEventList();
  FreeCollisionGrid();
  // The object goes first and the plain pointer right after it, since Script would otherwise point
  // at freed memory.
  scriptObject.reset();
  Script = nullptr;
}

// The normal end and the fatal stop both come through here.
void AppShutdown() {
  // Saved here and again by the unload; a failed write is reported once, here.
  if (!SavePreferences() && PreferenceStore()) std::fprintf(stderr, "Could not write VK.CFG.\n");
  CDStop();
  char stamp[128];
  const std::time_t now = std::time(nullptr);
  if (std::tm* local = std::localtime(&now)) {
    std::strftime(stamp, sizeof stamp, "%H:%M:%S : %A, %B %d, %Y, %I:%M %p", local);
    LogPrint("%s\n", stamp);
  }
  // The mission is unloaded while the network, audio and subsystem lists still stand; the archives
  // are closed last of all.
  UnloadMission();
  if (Multiplayer) NetShutdown();
  AudioShutdown();
  StopTickTimer();
  StopSubsystems();
  ReleaseInputDevices();
  QPKAPI::UnlogAllLibs();
}

// The renderer goes down before the game data. The Direct3D shutdown is called on either path, the
// Glide one only when Glide is in use.
void ShutdownAfterFatalStop() {
  D3DShutdownAndQuit();
  if (UseGlide) GlideShutdown();
  AppShutdown();
}
