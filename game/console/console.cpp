/*
 * Runs console lines, whether typed or read from a file. ConsoleCommand offers a line first to the
 * game values, then to the typed phrases and preferences, and, once the gate is open, to the
 * host's path commands and the word table. Each word maps to a small action that changes a
 * preference or works through the current ConsoleHost. An action's result tells whether the line
 * counts as taken, not whether something happened: several words do their work and still answer
 * false.
 */
#include "game/console/console.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/config/game_values.h"
#include "game/console/console_host.h"
#include "game/console/game_console_host.h"
#include "game/console/modules_file.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "inc/config/keyword_table.h"
#include "inc/config/preferences.h"
#include "inc/config/token_file.h"
#include "inc/config/token_line.h"
#include "inc/kinds/kind_names.h"
#include "inc/render_globals.h"
#include "obj3d/render_settings.h"

// Holds back only path commands and command words; game values, phrases and preferences work while
// it is 0.
uint8_t ConsoleGateOpen = 0;
int CanopySwitch = 0;
int TranslucentSwitch = 0;

namespace {

// Every action reaches the game through this pointer, which SetConsoleHost can replace.
ConsoleHost* g_host = &TheGameConsoleHost();

// The parsed line a word acts on.
struct Words {
  const TokenLine& tokens;
  bool hasValue;  // exactly two tokens
  int value;      // the second token as a number
};

using WordAction = bool (*)(ConsoleHost& host, const Words& w);

// Words limited to this mostly answer true in multiplayer as well, so the line counts as taken
// though nothing is done.
bool SinglePlayer(ConsoleHost& host) { return !host.IsMultiplayer(); }

void Show(ConsoleHost& host, const char* format, int value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  host.ShowMessage(text);
}

// Drops the new state of the switch; an action that needs it, such as GlowEdit, calls the host
// itself.
bool Toggle(ConsoleHost& host, ConsoleSwitch which) {
  int value = 0;
  return host.ToggleSwitch(which, &value);
}

// Without a local walker there is no position or team to use, so nothing is made and the word is
// not taken.
bool CreateAtWalker(ConsoleHost& host, int32_t kind) {
  Vec3i p;
  int32_t team = 0;
  if (!host.LocalWalker(&p, &team)) return false;
  host.CreateEntityAt(kind, p.x, p.y, p.z, team);
  return true;
}

// A joystick preference word: with a value it sets the preference; it always shows the value
// and is never taken as a command.
bool JoystickWord(ConsoleHost& host, const Words& w, int& preference, const char* format) {
  if (w.hasValue) preference = w.value;
  Show(host, format, preference);
  return false;
}

bool ToggleCanopyLike(int& sw, uint32_t flag) {
  // From 0 the first call gives 1, which clears bit 0 of the matching polygons; the second call
  // sets that bit again.
  sw = !sw;
  SetPolygonGroupHidden(flag, sw);
  return true;
}

// Kinds the inventory word adds 5 of: towers, base defences, units, then every module.
const int32_t kInventoryKinds[] = {E_TOWER, E_LEECHTOWER, E_MEGATOWER, E_SHIELDTOWER,
                                   E_MONOD, E_BASED, E_AIRD, E_DUALD,
                                   E_HTANK, E_HFREIGHT, E_AFREIGHT, E_TRANSPORT, E_DROPSHIP,
                                   E_SPACESHIP, E_RAVEN, E_JAMMER};

bool Airdrop(ConsoleHost& h, const Words&) {
  if (SinglePlayer(h)) {
    h.Airdrop();
    h.ShowMessage("Airdrop performed.");
  }
  return true;
}
// Needs exactly one value and a single-player game, else the word is not taken. "time 6" hands the
// host 21600 seconds.
bool TimeWord(ConsoleHost& h, const Words& w) {
  if (!w.hasValue || !SinglePlayer(h)) return false;
  // Hours held to what 32-bit seconds hold (a value of many digits reads as INT32_MAX).
  h.SetTimeOfDay(std::min(w.value, INT32_MAX / 3600) * 3600);
  h.ShowMessage("Time of day set.");
  return true;
}
bool Pwd(ConsoleHost& h, const Words& w) {
  // Reads the second token whatever the token count, so words after it are ignored rather than
  // refused.
  const char* text = w.tokens.Get(1);
  if (!text) return false;
  // The text travels as a pointer to this call's own buffer, valid during the call.
  SendToObject(h.ScriptHandle(), MSG_PASSWORD, reinterpret_cast<intptr_t>(text));
  return true;
}
// Answers false although the availability was changed.
bool ModMenu(ConsoleHost&, const Words&) {
  SetModuleAvailability(0);
  return false;
}
bool World(ConsoleHost& h, const Words&) {
  return SinglePlayer(h) ? Toggle(h, ConsoleSwitch::WorldDraw) : true;
}
bool Texture(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::Texturing); }
bool Thing(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::ObjectDraw); }
bool Wire(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::WireFrame); }
bool Profile(ConsoleHost& h, const Words&) {
  h.WriteProfileReport("profile.lst");
  h.ShowMessage("Profile report generated.");
  return true;
}
bool Lighting(ConsoleHost&, const Words&) {
  Prefs.DynamicLighting = !Prefs.DynamicLighting;
  return true;
}
bool Raytrace(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::RaytraceDebug); }
bool Pvs(ConsoleHost& h, const Words&) {
  if (SinglePlayer(h)) h.BuildAllPvs();
  return true;
}
bool Report(ConsoleHost& h, const Words&) {
  Show(h, "%d PVS entries complete of 1024.", h.PvsPresentCells());
  return true;
}
// For words that do nothing here but count as taken.
bool Accepted(ConsoleHost&, const Words&) { return true; }
// For words that are known to the table but are left to the caller as not taken.
bool NotTaken(ConsoleHost&, const Words&) { return false; }
bool FControl(ConsoleHost& h, const Words&) {
  h.RobotFireControlPass();
  return true;
}
bool MkPath(ConsoleHost& h, const Words&) {
  if (SinglePlayer(h)) h.BuildAiPoints();
  return true;
}
bool AiPoint(ConsoleHost& h, const Words&) {
  if (SinglePlayer(h)) h.LoadAiPoints();
  return true;
}
bool Connect(ConsoleHost& h, const Words&) {
  h.MakeAiPaths();
  return true;
}
bool Circles(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::AiPointDraw); }
bool Rays(ConsoleHost& h, const Words&) {
  // The switch does change, but its result is dropped and the word answers false.
  Toggle(h, ConsoleSwitch::PathFollowDebug);
  return false;
}
bool Fog(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::Fog); }
bool Inventory(ConsoleHost& h, const Words&) {
  if (!SinglePlayer(h)) return true;
  Vec3i p;
  int32_t team = 0;
  if (!h.LocalWalker(&p, &team)) return false;
  // Adds 5 of each kind for the walker's own team, so a local walker must exist.
  for (int32_t kind : kInventoryKinds) h.AddToInventory(kind, team, 5);
  // Both ends are included, and every number between them is added, so the module kinds must stay
  // without gaps.
  for (int32_t kind = kFirstOrderableModule; kind <= kLastOrderableModule; ++kind)
    h.AddToInventory(kind, team, 5);
  return true;
}
bool Packet(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::PacketDebug); }
bool Inv(ConsoleHost& h, const Words&) {
  if (SinglePlayer(h)) h.WriteInventoryFile();
  return true;
}
bool Bind(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::CollisionGridDraw); }
bool Outpost(ConsoleHost& h, const Words&) { return CreateAtWalker(h, E_OUTPOST); }
bool Freebies(ConsoleHost& h, const Words&) {
  h.RandomizeRobotLoadouts();
  return true;
}
bool PDump(ConsoleHost&, const Words&) {
  BroadcastToAll(MSG_TAKEADUMP);
  return true;
}
bool Marker(ConsoleHost& h, const Words&) { return CreateAtWalker(h, E_MARKER); }
bool ThreatWord(ConsoleHost& h, const Words&) {
  Toggle(h, ConsoleSwitch::ThreatDebug);
  return false;
}
bool Destroy(ConsoleHost& h, const Words&) {
  h.DestroyPlayerTarget();
  return true;
}
bool Jammer(ConsoleHost& h, const Words&) { return CreateAtWalker(h, E_JAMMER); }
bool TexRes(ConsoleHost& h, const Words&) {
  // Flipped first, so that the preference already holds its new value when the textures are
  // reloaded and the HUD is rebuilt.
  Prefs.HiresTextures = !Prefs.HiresTextures;
  h.ReloadTextures();
  h.RecreateHud();
  return true;
}
bool Modules(ConsoleHost& h, const Words&) {
  // Only a failed write gives a message; the word answers false either way.
  if (!WriteModulesFile()) h.ShowMessage("modules.dat could not be written.");
  return false;
}
bool VSync(ConsoleHost& h, const Words&) {
  Toggle(h, ConsoleSwitch::GlideSwapInterval);
  return false;
}
bool HudBlit(ConsoleHost&, const Words&) {
  HudBlitMode = !HudBlitMode;
  return true;
}
bool Nuke(ConsoleHost& h, const Words&) {
  h.StartDeathSequence();
  return true;
}
// A WordAction has no room for an extra argument, so the model is a template parameter and each of
// the four words gets a function of its own.
template <int32_t Model>
bool Mk(ConsoleHost& h, const Words&) {
  h.SetLocalWalkerModel(Model);
  return false;
}
bool Eject(ConsoleHost& h, const Words&) {
  Vec3i p;
  int32_t team = 0;
  // Without a local walker nothing is spawned. The seat starts 200 units above the walker.
  if (h.LocalWalker(&p, &team)) h.SpawnEjectSeat(p.x, p.y - 200, p.z);  // y grows downward
  return false;
}
bool DbgHud(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::DebugPanel); }
bool TexDump(ConsoleHost& h, const Words&) {
  h.PrintTextureReport();
  return false;
}
bool Pos(ConsoleHost& h, const Words&) {
  Vec3i p;
  int32_t team = 0;
  if (h.LocalWalker(&p, &team)) {
    char text[128];
    std::snprintf(text, sizeof text, "Pos: %d,%d,%d\n", p.x, p.y, p.z);
    h.ShowMessage(text);
  }
  return false;
}
bool Slew(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::Slew); }
bool Glow(ConsoleHost&, const Words&) {
  Prefs.glow = !Prefs.glow;
  return true;
}
bool Smoke(ConsoleHost& h, const Words&) { return Toggle(h, ConsoleSwitch::Smoke); }
bool GlowEdit(ConsoleHost& h, const Words&) {
  int on = 0;
  // When the host refuses the toggle, slew is left alone.
  if (!h.ToggleSwitch(ConsoleSwitch::GlowEdit, &on)) return false;
  h.ShowMessage(on ? "GLOW EDIT MODE: ON" : "GLOW EDIT MODE: OFF");
  // Slew is set to the same state, not toggled, so both agree whatever slew was before. Leaving
  // glow edit therefore ends a slew that was already on.
  h.SetSwitch(ConsoleSwitch::Slew, on ? 1 : 0);
  return false;
}
bool Canopy(ConsoleHost&, const Words&) { return ToggleCanopyLike(CanopySwitch, 0x200); }
bool Translucent(ConsoleHost&, const Words&) { return ToggleCanopyLike(TranslucentSwitch, 4); }
bool Rain(ConsoleHost& h, const Words&) {
  Toggle(h, ConsoleSwitch::Rain);
  return false;
}
bool DetailMap(ConsoleHost&, const Words&) {
  Prefs.detailmap = !Prefs.detailmap;
  return true;
}
bool JoyMode(ConsoleHost& h, const Words& w) { return JoystickWord(h, w, Prefs.joymode, "joymode %d"); }
bool JoyZTwist(ConsoleHost& h, const Words& w) {
  return JoystickWord(h, w, Prefs.joy_ztwist, "joy_ztwist %d");
}
bool JoyTurnRev(ConsoleHost& h, const Words& w) {
  return JoystickWord(h, w, Prefs.joy_turnrev, "joy_turnrev %d");
}
bool JoyStandAim(ConsoleHost& h, const Words& w) {
  return JoystickWord(h, w, Prefs.joy_standaim, "joy_standaim %d");
}

// A word's place in the table is also its index for ConsoleWordName and for the match in
// ConsoleCommand.
struct ConsoleWord {
  const char* name;
  WordAction action;
};

// The command words in keyword-table order.
const ConsoleWord kConsoleWords[kConsoleWordCount] = {
    {"airdrop", Airdrop},     {"a", Airdrop},           {"time", TimeWord},
    {"pwd", Pwd},             {"modmenu", ModMenu},     {"world", World},
    {"texture", Texture},     {"thing", Thing},         {"wire", Wire},
    {"profile", Profile},     {"lighting", Lighting},   {"raytrace", Raytrace},
    {"pvs", Pvs},             {"report", Report},       {"mem", Accepted},
    {"aware", NotTaken},      {"fcontrol", FControl},   {"mkpath", MkPath},
    {"aipoint", AiPoint},     {"connect", Connect},     {"circles", Circles},
    {"pfollow", NotTaken},    {"rays", Rays},           {"imotion", NotTaken},
    {"vworld", Accepted},     {"fog", Fog},             {"inventory", Inventory},
    {"packet", Packet},       {"inv", Inv},             {"bind", Bind},
    {"outpost", Outpost},     {"freebies", Freebies},   {"testmission", NotTaken},
    {"pdump", PDump},         {"reset", Accepted},      {"marker", Marker},
    {"o", ThreatWord},        {"destroy", Destroy},     {"jammer", Jammer},
    {"texres", TexRes},       {"modules", Modules},     {"vsync", VSync},
    {"hudblit", HudBlit},     {"nuke", Nuke},           {"mk1", Mk<E_POD_MK1>},
    {"mk2", Mk<E_POD_MK2>},   {"mk3", Mk<E_POD_MK3>},   {"mk4", Mk<E_POD_MK4>},
    {"eject", Eject},         {"dbghud", DbgHud},       {"texdump", TexDump},
    {"pos", Pos},             {"slew", Slew},           {"glow", Glow},
    {"sound", Accepted},      {"smoke", Smoke},         {"glowedit", GlowEdit},
    {"i", Inventory},         {"canopy", Canopy},       {"translucent", Translucent},
    {"rain", Rain},           {"detailmap", DetailMap}, {"joymode", JoyMode},
    {"joy_ztwist", JoyZTwist}, {"joy_pitchrev", NotTaken}, {"joy_turnrev", JoyTurnRev},
    {"joy_standaim", JoyStandAim},
};

// Built on the first call. The names are copied in the order of kConsoleWords, because
// ConsoleCommand uses the matched index directly on that table; the extra last slot stays null and
// ends the list.
const KeywordTable& WordTable() {
  static const char* names[kConsoleWordCount + 1] = {};
  static KeywordTable table;
  if (!names[0]) {
    for (int i = 0; i < kConsoleWordCount; ++i) names[i] = kConsoleWords[i].name;
    table.Set(names);
  }
  return table;
}

// The typed phrases and their answers.
struct TypedPhrase {
  const char* phrase;
  const char* answer;
};
const TypedPhrase kTypedPhrases[] = {
    {"wdcut qdwlfvhrnb", "Nice try."},
    {"plov", "Plov is served."},
    {"lanterns of crows", "The crows keep their lanterns lit."},
};

}  // namespace

ConsoleHost* TheConsoleHost() { return g_host; }

// Hands back the former host so that a caller can restore it. With null, ConsoleCommand still
// handles game values and preferences but stops before the path commands and words.
ConsoleHost* SetConsoleHost(ConsoleHost* host) {
  ConsoleHost* old = g_host;
  g_host = host;
  return old;
}

// An index outside the table gives null, so a caller can count up until then.
const char* ConsoleWordName(int index) {
  return index >= 0 && index < kConsoleWordCount ? kConsoleWords[index].name : nullptr;
}

void OpenConsoleGate() { ConsoleGateOpen = 1; }

// A phrase must match the whole line, in upper or lower case. It shows its answer but does not
// make the result true: only a line that the preference store accepts does that.
bool CheckTypedPhrase(const char* line) {
  if (!line) return false;
  for (const TypedPhrase& p : kTypedPhrases) {
    if (strcasecmp(line, p.phrase) == 0 && g_host) g_host->ShowMessage(p.answer);
  }
  ConfigFile* store = PreferenceStore();
  if (!store || !store->ParseLine(line)) return false;
  // A preference set by a line takes effect at once, not at the next start.
  ApplyPreferences();
  return true;
}

// The order decides who gets a name known in two places: a game value wins over a preference, and
// a preference over a command word. For "time 6", if no earlier stage takes it, the split gives
// two tokens and TimeWord runs with the value 6.
bool ConsoleCommand(const char* line) {
  if (!line || !*line) return false;
  if (SetGameValue(line)) return true;
  if (CheckTypedPhrase(line)) return true;
  if (!ConsoleGateOpen || !g_host) return false;
  ConsoleHost& host = *g_host;
  if (host.PathCommand(line)) return true;

  // The split works on a copy, since the caller's line is const. The buffer has to live until the
  // action returns, because the tokens may point into it. A line too long for it is cut, though
  // the earlier stages saw it whole.
  char buffer[TokenFile::kLineSize];
  std::snprintf(buffer, sizeof buffer, "%s", line);
  TokenLine tokens;
  int count = tokens.Split(buffer);
  if (count == 0) return false;
  int index = 0;
  // Only a full keyword match sets an index that may be used below.
  if (WordTable().Match(tokens.Get(0), &index) != KeywordTable::kKeyword) return false;

  // A value is read as the settings files read numbers: decimal digits only, else 0.
  Words words{tokens, count == 2, 0};
  // A second token that is no number still counts as a value: "time x" runs with 0 and sets the
  // hour to 0.
  if (words.hasValue && IsDecimalDigits(tokens.Get(1))) words.value = DecimalValue(tokens.Get(1));
  return kConsoleWords[index].action(host, words);
}

// Each line goes through ConsoleCommand as if typed, and its answer is ignored, so an unknown line
// does not stop the rest. Command words in the file run only if the gate is open by then.
void FeedConfigLines(const char* fileName) {
  TokenFile file;
  file.Open(fileName);
  char line[TokenFile::kLineSize];
  while (file.ReadLine(line)) {
    // The line end must go, or a typed phrase would not match and a blank line would not count as
    // empty.
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    if (n > 0) ConsoleCommand(line);
  }
}

// A value other than 0 clears bit 0 and shows the group, while 0 sets the bit. Only polygons that
// carry a bit of the mask change: with mask 0x200 and visible 1, flags 0x201 become 0x200. Without
// a host nothing happens.
void SetPolygonGroupHidden(uint32_t flagMask, int visible) {
  if (!g_host) return;
  g_host->ForEachWorldPolygon([&](uint32_t& flags) {
    if (!(flags & flagMask)) return;
    if (visible) flags &= ~1u;
    else flags |= 1u;
  });
}
