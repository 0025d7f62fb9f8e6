/*
 * Turns the live state of the player's current target and its unit AI into positioned text lines,
 * and paints them on a green HUD panel. BuildDbgHudLines gathers the lines from scratch on each
 * call: the Add...Lines helpers append to one shared Lines collector, each to its own fixed rows,
 * and read the AI records through pointers that may be null. DbgHud::Update then draws the
 * finished list, so gathering needs no panel. The free functions at the end forward to a single
 * static panel, which must be given its palette and texture by Init before it is updated or drawn.
 */
#include "game/hud/dbg_hud.h"

#include <cstdarg>
#include <cstdio>

#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/engage.h"
#include "game/ai/fire_control.h"
#include "game/ai/formation.h"
#include "game/ai/motion.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_agent.h"
#include "game/ai/search_flags.h"
#include "game/hud/hud_interface.h"
#include "game/kinds/kind_descriptions.h"
#include "game/messages/player_target.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/armed_units.h"
#include "game/world/raven.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/game_clock.h"

namespace {

constexpr int kPanelSize = 256;
// Palette indices, not colours: Init gives these two entries their own colours on top of the green
// ramp.
constexpr int kBackgroundColour = 249, kTextColour = 250;
// Includes the terminating zero, so vsnprintf cuts a longer text: one of 300 characters keeps its
// first 255.
constexpr int kLineSize = 256;

class Lines {
 public:
  // The attribute lets the compiler check the arguments against the format. It counts the implicit
  // this as parameter 1, so the format is number 4 and the first variable argument number 5;
  // adding a parameter before them shifts both.
  void Add(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5))) {
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The text is copied into the line's std::string, so the local buffer may end with the call.
    lines.push_back({x, y, text});
  }
  std::vector<DbgHudLine> lines;
};

// Gives an empty text for a null object or a null name, since a null pointer must not reach a %s.
const char* ObjectName(const GameObject* object) { return object && object->name ? object->name : ""; }

// Identity and movement of the target (rows 10..40).
void AddObjectLines(Lines& out, const GameObject& t) {
  // Null when the target is not a walker; the pod name and the hover mark then stay empty while
  // the other values are still shown.
  const auto* walker = dynamic_cast<const PodObject*>(&t);
  out.Add(0, 10, "%s : %s (%s) tm:%d\n", ObjectName(&t), walker ? walker->podName.c_str() : "", KindName(t.kind),
          t.team);
  // The height above the ground (y grows downward); [HF] while a walker hovers.
  out.Add(0, 20, "POS:(%d,%d,%d) HP:[%d,%d]  V:%d  Alt:%d  %s\n", t.position.x, t.position.y, t.position.z, t.hull,
          t.damage, t.speed, t.groundHeight - t.position.y, walker && walker->hover ? "[HF]" : "");
  out.Add(0, 30, "Hd: %04d/%04d  Tr: %+04d/%+04d   Sd: %+04d/%+04d  Ac: %+03d", t.heading, t.randomHeading,
          t.turretAngle, t.turnRate, t.speed, t.wantedSpeed, t.acceleration);
  out.Add(0, 40, "Travel Speed: %+04d", t.travel);
}

// The awareness record (rows 50 and 60).
void AddAwarenessLines(Lines& out, const Awareness& a, const GameObject& t) {
  const Contact* selected = a.selectedContact();
  out.Add(0, 50, "stand:%d  ouch:%d  tid: %d  oh: %d  od: %d so: %s\n", a.count(), t.lastAttackerId,
          a.selectedTarget(), a.handle(), a.forcedTarget(), SearchFlagsToString(a.searchFlags()));
  // W watching, D a forced (directed) target, S the selected contact is seen, N no contacts.
  out.Add(0, 60, "%c%c%c%c", a.active() ? 'W' : ' ', a.forcedTarget() != -1 ? 'D' : ' ',
          selected && selected->state == kContactSeen ? 'S' : ' ', a.count() == 0 ? 'N' : ' ');
}

// The primary fire control (rows 70..100).
void AddFireControlLines(Lines& out, const FireControl* fc, const GameObject& t) {
  out.Add(0, 70, "Fire Control:");
  if (!fc) {
    out.Add(70, 70, "NO FIRE CONTROL Class");
    return;
  }
  if (!fc->IsActive()) {
    out.Add(70, 70, "NOT ACTIVE");
    return;
  }
  out.Add(70, 70, "*ACTIVE*");
  out.Add(150, 70, "Shooting: ");
  // FC the target is in focus, LOS the line of fire is clear, U the player aims it.
  if (fc->HasTargetInFocus()) out.Add(190, 70, "FC");
  if (fc->LineClear()) out.Add(205, 70, "LOS");
  if (fc->userControl()) out.Add(230, 70, "U");
  if (fc->targetId() == -1) {
    out.Add(0, 80, "-- No Target --");
  } else {
    // The id can outlive its object, so the lookup is checked and a missing target is shown as
    // "gone".
    GameObject* target = PhysicsOfId(fc->targetId());
    out.Add(0, 80, "Targeting: %d [%s]", fc->targetId(), target ? KindName(target->kind) : "gone");
  }
  // Sets the wanted aim beside the direction the weapon has now, which is the body heading plus
  // the turret angle and the pitch plus its offset: heading 100 with turret angle -20 shows as 80.
  out.Add(0, 90, "[%s] at HP Bdy(%d,%d) Hd(%d,%d) NewT: %d", fc->searching() ? "Phantom" : "Real", fc->aimHeading(),
          fc->aimPitch(), t.heading + t.turretAngle, t.pitch + t.pitchOffset, fc->targetChoices());
  const auto* walker = dynamic_cast<const PodObject*>(&t);
  // Only walkers are checked for energy. The comparison is strict: a cost of 50 with 50 energy
  // left prints nothing, with 49 left it prints "NO PWR".
  if (walker && fc->energyCost() > walker->power.energy) out.Add(0, 100, "NO PWR");
  if (fc->searching()) {
    out.Add(50, 100, "Seeking to HP (%d,%d) fc @ (%d,%d)", fc->aimPoint().x, fc->aimPoint().z, fc->aimHeading(),
            fc->aimPitch());
  } else {
    out.Add(50, 100, "%dhz @ %d/%d", fc->fireInterval(), fc->lastFireTick(), fc->shotsFired());
  }
}

// Returns either a literal or the caller's buffer, so the result may be used only as long as that
// buffer lives.
const char* SearchStateText(const SearchAgent& agent, char* buffer, size_t size) {
  switch (agent.Status()) {
    case kSearchHolding: return "IMS_ONPATH (no follow)";
    case kSearchCurrent: return "IMS_SEARCHING";
    case kSearchWaiting:
      std::snprintf(buffer, size, "IMS_SEARCHQUEUED: %d", agent.QueuePosition());
      return buffer;
    case kSearchFailed: return "IMS_SEARCHFAILED";
    case kSearchSeeking: return "IMS_GOCIRCLE";
    default:
      std::snprintf(buffer, size, "IMS_ Unknown value! %d", agent.Status());
      return buffer;
  }
}

// The motion record, its path, formation and search (rows 120..170).
void AddMotionLines(Lines& out, const AICORE& core, const Motion& m) {
  if (core.engage() && core.engage()->IsActive()) out.Add(0, 120, "ENG: Imotion ACTIVE");
  out.Add(0, 130, "MOTION");
  const PathFollow* path = m.GetPathFollow();
  switch (m.state()) {
    case M_ENGAGED: out.Add(40, 130, "Engaged"); break;
    // The path index is in hexadecimal here but decimal in rows 140 and 160: index 10 reads 0xA
    // here and 10 there.
    case M_PATHFOLLOW: out.Add(40, 130, "Following Path: follow 0x%X", path ? unsigned(path->index()) : 0u); break;
    case M_FORMATION: out.Add(40, 130, "In Formation"); break;
    case M_STOPPED: out.Add(40, 130, "Idle"); break;
    case M_GOPOSITION: out.Add(40, 130, "Go Position"); break;
    case M_JUMPING: out.Add(40, 130, "Jumping"); break;
    default: out.Add(40, 130, "Unknown State: %d !!!", m.state()); break;
  }
  const FormationLeader* led = m.leaderRecord();
  if (led && led->MemberCount() > 0) out.Add(200, 130, "LEADER");

  if (m.engaged()) out.Add(0, 140, "ENGAGED");
  // Formation details take precedence over path details, as both use row 140. A member without a
  // leader record falls through to the path branch.
  if (const FormationMember* member = m.member(); member && member->leaderRecord) {
    const int allowed = m.engageAllowed();
    if (allowed == 1) out.Add(50, 140, "FORMATION [ENGAGE OK]");
    else if (allowed == 0) out.Add(50, 140, "FORMATION [ENGAGE DENIED]");
    else out.Add(50, 140, "FORMATION [ENGAGE RESPOND: %d]", allowed);
    const bool catchUp = member->lastDistance > kCatchUpRange;
    out.Add(40, 150, "ID: %d  (%d,%d,%d) dist %d %s", member->leaderRecord->leaderId, member->place.x, member->place.y,
            member->place.z, member->lastDistance, catchUp ? "[CATCHUP]" : "");
  } else if (path && m.state() == M_PATHFOLLOW && path->count() > 0) {
    // Reached only with at least one path point, so there is a current point to read.
    out.Add(0, 140, "Current: %d @ (%d,%d,%d) FW:%d  %s  %s  HO: %d", path->index(), path->current().x,
            path->current().y, path->current().z, path->count(), path->turningToJump() ? "[PREP JMP]" : "",
            path->retrying() ? "[CATCHUP]" : "", path->arriveRadius());
  }

  // Row 130 shows state() and this row shows mode(). They are read separately, so the panel can
  // reveal when the two differ.
  switch (m.mode()) {
    case M_ENGAGED: out.Add(0, 160, "IM: M_ENGAGED %c (%d)", m.weaponsOn() ? '+' : '-', m.engageCountdown()); break;
    case M_PATHFOLLOW: out.Add(0, 160, "IM: M_PATHFOLLOW"); break;
    case M_FORMATION: out.Add(0, 160, "IM: M_FORMATION"); break;
    case M_STOPPED: out.Add(0, 160, "IM: M_IDLE"); break;
    case M_GOPOSITION: out.Add(0, 160, "IM: M_GOPOSTION"); break;
    case M_JUMPING: out.Add(0, 160, "IM: M_JUMPING"); break;
    default: out.Add(0, 160, "IM: UNKNOWN"); break;
  }
  SearchAgent* agent = m.searchAgent();
  char buffer[64];
  // Path-follow mode is handled before the agent is looked at, so the search status appears only
  // in the other modes, and "IMS_ERROR" means one of those has no search agent.
  if (m.mode() == M_PATHFOLLOW && path) out.Add(100, 160, "IMS_PATHFOLLOW (%d)", path->index());
  else if (m.mode() == M_PATHFOLLOW) out.Add(100, 160, "IMS_PATHFOLLOW (X)");
  else if (!agent) out.Add(100, 160, "IMS_ERROR");
  else out.Add(100, 160, "%s", SearchStateText(*agent, buffer, sizeof buffer));

  if (!agent) return;
  Vec3i desire;
  // Without a target position desire is not used; the row then tells only whether a path is held.
  if (!m.TargetPosition(&desire)) {
    out.Add(0, 170, agent->Status() == kSearchHolding ? "ON PATH (No Desire)" : "SEARCHING (No Desire)");
    return;
  }
  switch (agent->Status()) {
    case kSearchCurrent:
    case kSearchSeeking:
      // S searching the graph, C walking to a start circle.
      out.Add(0, 170, "SEARCHING (%d,%d,%d) %c", desire.x, desire.y, desire.z,
              agent->Status() == kSearchSeeking ? 'C' : 'S');
      break;
    case kSearchHolding:
      out.Add(0, 170, "ON PATH (%d,%d,%d)  circle_count: %d", desire.x, desire.y, desire.z, agent->pointCount());
      break;
    default:
      // A negative position means the agent is not in the queue; 0 is already a valid place and is
      // printed as one.
      if (agent->QueuePosition() < 0) {
        out.Add(0, 170, "NEED PATH: A* BUSY! Not Queued [%s]", agent->HasFailed() ? "FAILED" : "WAITING");
      } else {
        out.Add(0, 170, "NEED PATH: A* BUSY! Queue Position: %d", agent->QueuePosition());
      }
      break;
  }
}

}  // namespace

// The casts also accept a null object: each yields null and the function returns null. The object
// keeps ownership of the AI, so the pointer must not be deleted or kept beyond the object's life.
AICORE* AiCoreOfObject(GameObject* object) {
  if (auto* walker = dynamic_cast<PodObject*>(object)) return walker->ai.get();
  if (auto* tank = dynamic_cast<HoverTank*>(object)) return tank->ai.get();
  if (auto* defence = dynamic_cast<BaseDefence*>(object)) return defence->ai.get();
  if (auto* raven = dynamic_cast<Raven*>(object)) return raven->ai.get();
  return nullptr;
}

std::vector<DbgHudLine> BuildDbgHudLines() {
  Lines out;
  const PodObject* player = GetPlayerPod();
  const Vec3i at = player ? player->position : Vec3i();
  out.Add(0, 240, "Player: (%d,%d,%d)", at.x, at.y, at.z);
  // An id of -1 and an id whose object no longer exists both end in "No Target", after the
  // player's position has been added.
  GameObject* target = PlayerTargetId == -1 ? nullptr : PhysicsOfId(PlayerTargetId);
  if (!target) {
    out.Add(0, 0, "No Target");
    return out.lines;
  }
  out.Add(0, 0, "Targeting: %d", PlayerTargetId);
  AddObjectLines(out, *target);
  out.Add(100, 0, "AI DECODE");
  AICORE* core = AiCoreOfObject(target);
  if (!core || !core->awareness()) {
    out.Add(0, 50, "NO AI CORE Class");
  } else {
    AddAwarenessLines(out, *core->awareness(), *target);
  }
  // A core without awareness gets the row 50 message too, but goes on to the lines below; only a
  // missing core ends the list here.
  if (!core) return out.lines;
  AddFireControlLines(out, core->primary(), *target);
  if (core->motion()) AddMotionLines(out, *core, *core->motion());
  if (core->behavior()) out.Add(0, 210, "%s", BehaviorTypeName(core->behavior()->type()));
  // Passed as an argument to "%s" and not as the format, so a percent sign in the description is
  // printed as it is.
  out.Add(0, 230, "%s", core->DescribeLastScriptCommand());
  return out.lines;
}

void DbgHud::Init(int period) {
  uint8_t pal[768];
  // The ramp fills all 256 entries and must come first, or it would overwrite the two special
  // ones: entry 249 goes from green 249 to green 90.
  for (int i = 0; i < 256; ++i) SetPaletteEntry(pal, i, 0, i, 0);
  SetPaletteEntry(pal, kBackgroundColour, 0, 90, 0);
  SetPaletteEntry(pal, kTextColour, 200, 255, 200);
  Create(kPanelSize, kPanelSize, kPanelSize, kPanelSize, 384, 150, pal, period, __FILE__, __LINE__);
  Refresh();
  // Replaces any font number set before Init, so SetFontNumber has an effect only when called
  // after it.
  fontNumber = 4;
  lastUpdate = GameClock;
}

void DbgHud::Update() {
  SetFont(fontNumber);
  // When painting cannot begin, the texture is left as it was and EndPaint is not called; the two
  // calls stay paired.
  if (!BeginPaint()) return;
  Clear(kBackgroundColour);
  for (const DbgHudLine& line : BuildDbgHudLines()) DrawText(line.text.c_str(), line.x, line.y, kTextColour);
  EndPaint();
}

void DbgHud::Draw() { HudPanel::Draw(0x7FFFFFFFu); }

DbgHud& TheDbgHud() {
  // Built on the first call and shared by all the functions below, so they act on the same panel.
  static DbgHud panel;
  return panel;
}

void DbgHudInit(int period) { TheDbgHud().Init(period); }
void DbgHudUpdate() {
  DbgHud& panel = TheDbgHud();
  // Gathering and painting the text happens only when the panel reports it is due, while
  // DbgHudDraw can be called in between and shows the last painted content.
  if (panel.NeedsUpdate()) panel.Update();
}
void DbgHudDraw() { TheDbgHud().Draw(); }
void DbgHudLayout(int width, int height) { TheDbgHud().ScaleToScreen(width, height); }
