// What a walker does with its modules: adding, using, charges, dropping, modifier switching
// and random load-outs.
#include <algorithm>
#include <cstdio>

#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/ai/search_flags.h"
#include "game/damage/damage_rules.h"
#include "game/messages/game_messages.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/pods/pod_warnings.h"
#include "game/script/script_handle.h"
#include "game/sound/sound_effects.h"
#include "game/towers/tower_list.h"
#include "game/world/entity_manager.h"
#include "game/world/pooled_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"

namespace {

// One row of the table below: the bits a module kind stands for in the AI's two flag words.
// AddModule sets them when the module is fitted and RemoveModule clears them.
struct TurretFlags {
  int32_t kind;
  uint32_t a;
  uint32_t b;
};

// AI turret flags by module kind (first word / second word).
constexpr TurretFlags kTurretFlags[] = {
    {M_RAPIDFIRE, 0x2000, 0}, {M_LONGSHOT, 0x4000, 0},     {M_REPAIR, 0, 1024},
    {M_STEALTH, 0, 1},        {M_ROCKEYE, 256, 0},         {M_MINES, 0, 2048},
    {M_MORTAR, 2, 0},         {M_GRENADES, 4, 0},          {M_CLUSTER, 1, 0},
    {M_ROLLERS, 8, 0},        {M_PULSE, 512, 0},           {M_TRISHOT, 0x20000, 0},
    {M_JUMPJET, 0, 8},        {M_ROCKETFUEL, 0, 4},        {M_SPREADSHOT, 0x10000, 0},
    {M_MASSDRIVER, 1024, 0},  {M_PHAY, 0x1000000, 0},      {M_SHIELDP, 0x40000, 0},
    {M_SDISRUPT, 0x80000, 0}, {M_REFLECT, 0x100000, 0},    {M_EXPLOSIVE, 0x200000, 0},
    {M_PLASMA, 2048, 0},      {M_PROTON, 64, 0},           {M_GAUSS, 4096, 0},
    {M_RESERVE, 0, 64},       {M_DESCRAMBLER, 0, 16},      {M_AUTOREPAIR, 0, 32},
    {M_RETRIBUTION, 0, 512},  {M_MINEMORTAR, 32, 0},       {M_TROCKET, 128, 0},
    {M_HWCAPACITOR, 0, 256},  {M_CMORTAR, 16, 0},          {M_CLOAK, 0, 4096},
    {M_WEAPONRESONATOR, 0x800000, 0}, {M_DISPERSER, 0x8000, 0}, {M_MEGACELL, 0, 128},
    {M_FLARES, 0x2000000, 0},
};

// Returns null for a kind without a row, such as M_TSHIELD, so callers test the result before they
// pass flags to the AI.
const TurretFlags* TurretFlagsOf(int32_t kind) {
  for (const TurretFlags& f : kTurretFlags) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

// Kinds that UseModule switches through the power system. The span from M_PHAY to M_EXPLOSIVE
// depends on the numeric order of the kind constants, so renumbering them changes the set.
bool IsSwitchable(int32_t k) {
  return k == M_RAPIDFIRE || k == M_LONGSHOT || k == M_STEALTH || k == M_TRISHOT ||
         k == M_SPREADSHOT || (k >= M_PHAY && k <= M_EXPLOSIVE) || k == M_AUTOREPAIR ||
         k == M_CLOAK || k == M_HYPERFIRE || k == M_COMBOATTACK || k == M_HYPERPHAY ||
         k == M_WEAPONRESONATOR || k == M_DISPERSER;
}

// Kinds that UseModule spends in one use. M_RESERVE to M_TOWERHARDEN is again a numeric span.
bool IsOneShot(int32_t k) {
  return k == M_TSHIELD || k == M_REPAIR || k == M_JUMPJET || k == M_DETONATOR ||
         (k >= M_RESERVE && k <= M_TOWERHARDEN) || k == M_LEECH || k == M_MEGATOWER ||
         k == M_BLESSING || k == M_RETRIBUTION || k == M_ALLMIGHTY || k == M_INSTANTTOWER;
}

}  // namespace

// The projectile kind a weapon module selects; 0 for other modules.
int32_t WeaponProjectileOf(int32_t kind, int32_t teamIndex) {
  switch (kind) {
    case M_ROCKEYE: return 115;
    case M_MORTAR: return 116;
    // One projectile kind per team: team 2 gives 119 here and 123 for the rollers. The two blocks
    // of four, 117 to 120 and 121 to 124, lie side by side.
    case M_GRENADES: return 117 + teamIndex;
    case M_CLUSTER: return 113;
    case M_ROLLERS: return 121 + teamIndex;
    case M_PULSE: return 125;
    case M_MASSDRIVER: return 126;
    case M_PLASMA: return 127;
    case M_PROTON: return 128;
    case M_GAUSS: return 129;
    case M_MINEMORTAR: return 132;
    case M_TROCKET: return 133;
    case M_CMORTAR: return 131;
    case M_PHASER: return 130;
    case M_FLARES: return 165;
    default: return 0;
  }
}

namespace {

// The kinds RandomLoadout draws from. Its modulo repeats the length 25, so the two must change
// together. M_RAPIDFIRE is listed although AddModule refuses it; drawing it uses up an attempt.
constexpr int32_t kLoadoutTable[25] = {
    M_RAPIDFIRE, M_LONGSHOT, M_REPAIR,   M_STEALTH,    M_ROCKEYE,     M_FLARES,    M_MINES,
    M_MORTAR,    M_GRENADES, M_CLUSTER,  M_ROLLERS,    M_PULSE,       M_MASSDRIVER, M_PHAY,
    M_PLASMA,    M_PROTON,   M_GAUSS,    M_RESERVE,    M_MINESWEEP,   M_LEECH,     M_AUTOREPAIR,
    M_ARMOREDHULL, M_HWCAPACITOR, M_HSHIELD, M_MEGACELL,
};

}  // namespace

// Tells whether a kind is fitted, directly or inside a combination: M_COMBOATTACK also counts as
// M_RAPIDFIRE and M_LONGSHOT. M_CONTAINER is reported as not carried, so the duplicate tests built
// on this do not stop a second one.
bool PodObject::CarriesKind(int32_t kind) const {
  if (kind == M_CONTAINER) return false;
  for (const ModuleInfo& bay : bays) {
    if (bay.kind == kind) return true;
    if (bay.kind == M_COMBOATTACK && (kind == M_RAPIDFIRE || kind == M_LONGSHOT)) return true;
  }
  return false;
}

// Returns the bay number counted from 1, so that 0 can mean not found; callers subtract 1 before
// they index. Asking for NULLTYPE gives 0 even when bays are empty.
int32_t PodObject::FindBayOfKind(int32_t kind) const {
  for (int32_t i = 0; i < kBayCount; ++i) {
    if (bays[i].kind == kind && kind != NULLTYPE) return i + 1;
  }
  return 0;
}

// Turns projectileKind into the AI's fire mode. The plain bullet becomes 110, 106, 107 or 108 for
// teams 0 to 3 and 110 for any other index, 125 becomes 109, and other kinds pass through
// unchanged.
void PodObject::RefreshFireMode() {
  int32_t mode = projectileKind;
  if (mode == E_BULLET) {
    static const int32_t kTeamShot[4] = {110, 106, 107, 108};
    const int32_t t = TeamIndex();
    mode = t >= 0 && t <= 3 ? kTeamShot[t] : 110;
  } else if (mode == 125) {
    mode = 109;
  }
  if (ai) ai->SetFireControlMode(mode);
}

// Starts again from all bays instead of clearing one module's bits, so a class that another bay
// still supplies stays set.
void PodObject::RebuildModuleWord() {
  moduleWord = 0;
  for (const ModuleInfo& bay : bays) moduleWord |= WeaponClassOf(bay.kind);
}

// Fits a module and returns whether it went in. Single player takes the first empty bay within the
// power system's bay count and refuses a kind already carried. Multiplayer uses the bay it is
// given, so there a bay of -1 adds nothing.
bool PodObject::AddModule(int32_t kind, int32_t flags, int32_t bay, int32_t setWord) {
  // In multiplayer M_NONE is an order to empty the bay. The result is false because nothing was
  // fitted.
  if (Multiplayer && kind == M_NONE) {
    if (bay >= 0 && bay < kBayCount) RemoveModule(bay);
    return false;
  }
  if (kind < 37 || kind >= 104 || kind == M_RAPIDFIRE) return false;
  auto removeAll = [this](std::initializer_list<int32_t> kinds) {
    for (int32_t i = 0; i < kBayCount; ++i) {
      if (std::find(kinds.begin(), kinds.end(), bays[i].kind) != kinds.end()) RemoveModule(i);
    }
  };
  int32_t target = -1;
  if (!Multiplayer) {
    if (CarriesKind(kind)) return false;
    for (int32_t i = 0; i < std::min(power.bayCount, kBayCount); ++i) {
      if (bays[i].kind == NULLTYPE) {
        target = i;
        break;
      }
    }
  } else if (bay >= 0 && bay < kBayCount) {
    target = bay;  // the server's bay, range-checked
  }
  if (target < 0) return false;
  // A combination takes out the single modules it replaces. The target bay was chosen before this,
  // so in single player a combination needs an empty bay even when it is about to free one.
  if (kind == M_HYPERPHAY) removeAll({M_PHAY});
  if (kind == M_COMBOATTACK) removeAll({M_RAPIDFIRE, M_LONGSHOT, M_SHIELDP, M_SDISRUPT});
  if (kind == M_COMBODEFENSE) removeAll({M_STEALTH, M_ARMOREDHULL, M_HSHIELD});
  // The power system changes the flags through a pointer to unsigned, hence the copy out and back.
  // It is taken after the removals above, because RemoveModule writes statusFlags itself and an
  // older copy would undo that.
  uint32_t status = static_cast<uint32_t>(statusFlags);
  power.ModuleChanged(kind, true, modelKind, activeTicks, &status, &moduleWord);
  statusFlags = static_cast<int32_t>(status);
  if (const TurretFlags* f = TurretFlagsOf(kind); f && ai) ai->SetTurretFlags(f->a, f->b);
  ModuleInfo info;
  info.Fill(kind, 0, 0);
  info.kind = kind;
  info.active = static_cast<uint8_t>(flags & 0xFF);
  info.bayWord = setWord;
  bays[target] = info;
  // These kinds are switched on as soon as they are fitted. Their active byte then follows the
  // result of ActivateModule and not the flags argument.
  if (kind == M_LONGSHOT || kind == M_STEALTH || kind == M_PHAY || kind == M_CLOAK ||
      kind == M_COMBOATTACK) {
    status = static_cast<uint32_t>(statusFlags);
    bays[target].active = power.ActivateModule(kind, &status) ? 1 : 0;
    statusFlags = static_cast<int32_t>(status);
  }
  RecomputeLoad();
  RefreshFireMode();
  weaponEffect.PlaySound(67);
  return true;
}

bool PodObject::AddModuleByKind(int32_t kind) { return AddModule(kind, 0, -1, 0); }

// Empties a bay and takes back what the module brought: power effects, AI flags, class word and
// weight. An empty or out-of-range bay is ignored, so callers may pass any number.
void PodObject::RemoveModule(int32_t bay) {
  if (bay < 0 || bay >= kBayCount || bays[bay].kind == NULLTYPE) return;
  const int32_t kind = bays[bay].kind;
  // The bay is cleared first, so that the search for more rocket fuel, the class word and the load
  // below count only what remains.
  bays[bay] = ModuleInfo{};
  uint32_t status = static_cast<uint32_t>(statusFlags);
  power.ModuleChanged(kind, false, modelKind, activeTicks, &status, &moduleWord);
  statusFlags = static_cast<int32_t>(status);
  if (kind == M_ROCKETFUEL && FindBayOfKind(M_ROCKETFUEL) == 0) statusFlags &= ~static_cast<int32_t>(PS_JETS);
  if (const TurretFlags* f = TurretFlagsOf(kind); f && ai) ai->ClearTurretFlags(f->a, f->b);
  RebuildModuleWord();
  // Losing the selected weapon falls back to the plain bullet. previousBay is left alone, because
  // UseCharge and DropModule read it afterwards to bring back the earlier weapon.
  if (selectedBay == bay) {
    selectedBay = -1;
    projectileKind = E_BULLET;
  }
  RecomputeLoad();
}

namespace {

// The module list shows the local walker's bays: which is selected, which are active and their
// charges; it repaints when told.
void ShowBaysChanged(PodObject& pod) {
  if (pod.isLocalPlayer) GameOverMessage(kModsNotice, reinterpret_cast<intptr_t>(&pod), nullptr);
}

}  // namespace

// Acts on a bay according to its kind: switchable modules are switched, one-shots take effect and
// are removed, mines spend a charge, rocket fuel toggles the jets, and weapons are selected or put
// away. A kind in none of these groups does nothing.
void PodObject::UseModule(int32_t bay) {
  if (bay < 0 || bay >= kBayCount || bays[bay].kind == NULLTYPE) return;
  const int32_t kind = bays[bay].kind;
  uint32_t status = static_cast<uint32_t>(statusFlags);
  if (IsSwitchable(kind)) {
    bays[bay].active = power.ActivateModule(kind, &status) ? 1 : 0;
    statusFlags = static_cast<int32_t>(status);
    ShowBaysChanged(*this);
    return;
  }
  if (IsOneShot(kind)) {
    // In multiplayer a one-shot neither takes effect nor leaves its bay here.
    if (Multiplayer) return;
    ApplyModuleEffect(bay);
    // M_ALLMIGHTY stays fitted after use; DropModule will not let go of it either.
    if (kind != M_ALLMIGHTY) RemoveModule(bay);
    return;
  }
  if (kind == M_MINES) {
    UseCharge(bay);
    return;
  }
  if (kind == M_ROCKETFUEL) {
    // The jets cannot be toggled during a rocket jump; UpdateMotion clears that flag on landing.
    if (statusFlags & PS_ROCKETJUMP) return;
    statusFlags ^= static_cast<int32_t>(PS_JETS);
    bays[bay].active = (statusFlags & PS_JETS) ? 1 : 0;
    ShowBaysChanged(*this);
    return;
  }
  const int32_t projectile = WeaponProjectileOf(kind, TeamIndex());
  if (projectile == 0) return;
  // Using the selected weapon again puts it away. Choosing another one stores the old bay in
  // previousBay, which may be -1 when nothing was selected.
  if (selectedBay == bay) {
    weaponEffect.PlaySound(66);
    selectedBay = -1;
    projectileKind = E_BULLET;
  } else {
    weaponEffect.PlaySound(65);
    previousBay = selectedBay;
    selectedBay = bay;
    projectileKind = projectile;
  }
  RefreshFireMode();
  ShowBaysChanged(*this);
}

// Reads the bay without a range test, so the caller must have checked it, as UseModule does. The
// module is still in its bay while this runs.
void PodObject::ApplyModuleEffect(int32_t bay) {
  const int32_t kind = bays[bay].kind;
  if (ScriptHandle > 0) SendToObject(ScriptHandle, MSG_ACTIVATEMOD, id, kind);
  auto show = [this](const char* text) {
    if (isLocalPlayer) DisplayMessage(text);
  };
  switch (kind) {
    case M_REPAIR:
      show("Repair process started.");
      if (isLocalPlayer) PlayWarning(12);
      power.StartRepair(M_REPAIR);
      break;
    case M_JUMPJET:
      PodAction(id, 11, 0, true);
      break;
    case M_RESERVE:
      show("Reserve power charging.");
      power.StartRepair(M_RESERVE);
      break;
    case M_BLESSING:
      PlayMultimediaSound("bless.wav", false, 127);
      break;
    case M_RETRIBUTION:
      PlayMultimediaSound("bless.wav", false, 127);
      // Tick counts this down by one a tick. At zero the walker sends itself MSG_DESTROY with its
      // own id as the killer.
      deathCountdown = 120;
      break;
    case M_TSHIELD: case M_LEECH: case M_MEGATOWER: case M_TOWERREPAIR: case M_TOWERHARDEN: {
      // The service number chooses both the work TowerService is asked for and the verb in the
      // message: 3 is repaired, 2 is hardened, and 0, 1 and 5 are converted.
      const int32_t service = kind == M_TSHIELD ? 5 : kind == M_LEECH ? 0 : kind == M_MEGATOWER ? 1
                              : kind == M_TOWERREPAIR ? 3 : 2;
      const char* verb = service == 3 ? "repaired" : service == 2 ? "hardened" : "converted";
      const int32_t n = TowerService(service, position.x, position.z, TeamIndex());
      char text[64];
      if (n == 0) std::snprintf(text, sizeof text, "No towers %s.", verb);
      else if (n == 1) std::snprintf(text, sizeof text, "One tower %s.", verb);
      else std::snprintf(text, sizeof text, "%d towers %s.", static_cast<int>(n), verb);
      show(text);
      break;
    }
    case M_DETONATOR: show("No charges detected."); break;
    default: break;
  }
}

// Spends one charge and removes the module with the last one: a count of 2 drops to 1 and only the
// list repaints, while a count of 1 drops to 0 and goes on to the removal.
void PodObject::UseCharge(int32_t bay) {
  if (bay < 0 || bay >= kBayCount || bays[bay].kind == NULLTYPE) return;
  // A module without charges (a cannon, a laser) is never used up.
  if (bays[bay].count <= 0) return;
  if (--bays[bay].count > 0) {
    ShowBaysChanged(*this);
    return;
  }
  // Noted beforehand, because RemoveModule resets selectedBay to -1.
  const bool wasSelected = selectedBay == bay;
  RemoveModule(bay);
  if (wasSelected && previousBay >= 0 && previousBay < kBayCount && bays[previousBay].kind != NULLTYPE) {
    // UseModule would put away a weapon that is selected. Here it selects, because the removal has
    // just left no bay selected.
    const int32_t back = previousBay;
    previousBay = -1;
    UseModule(back);
  }
}

// Throws a fitted module out at the muzzle point as an object of its own. The kind is copied
// first, since the script message, the new object and the bomb text need it and RemoveModule wipes
// the bay.
void PodObject::DropModule(int32_t bay) {
  if (bay < 0 || bay >= kBayCount || bays[bay].kind == NULLTYPE || bays[bay].kind == M_ALLMIGHTY) return;
  const int32_t kind = bays[bay].kind;
  if (!Multiplayer && ScriptHandle > 0) SendToObject(ScriptHandle, MSG_DROPMOD, id, kind);
  const Vec3i at = MuzzlePoint(false, false);
  CreateEntityByKind(E_MODULE, kind, 0, at.x, at.y, at.z, heading + turretAngle, 0, 200, id, 0, team);
  weaponEffect.PlaySound(63);
  if (kind == M_BOMB && isLocalPlayer) DisplayMessage("Charge set.");
  RemoveModule(bay);
  if (previousBay >= 0 && previousBay < kBayCount && bays[previousBay].kind != NULLTYPE) {
    const int32_t back = previousBay;
    previousBay = -1;
    UseModule(back);
  }
}

// Empties every bay, then makes nine random draws. A refused draw is not made up for, so bays can
// stay empty.
void PodObject::RandomLoadout() {
  for (int32_t i = 0; i < kBayCount; ++i) RemoveModule(i);
  AddModule(M_RAPIDFIRE, 0, -1, 0);  // the first attempt: always refused
  for (int attempt = 1; attempt < 10; ++attempt) {
    int32_t kind;
    // A kind already carried is drawn again; the table has more kinds than bays.
    int guard = 0;
    // The cap of 1000 tries ends the loop even when each kind drawn is already carried.
    do {
      kind = kLoadoutTable[quarn::rand() % 25];
    } while (CarriesKind(kind) && ++guard < 1000);
    AddModule(kind, 0, -1, 0);
  }
}

// Receives the modules a range query reports through MSG_INRANGE. It only notes an id, a later
// candidate replacing an earlier one of the same sort; PodPickupModule makes the choice.
void PodObject::PickupCandidate(GameObject* module) {
  if (!module || module->kind != E_MODULE) return;
  const int32_t kind = module->subKind;
  if (kind < 37 || kind >= 104 || CarriesKind(kind)) return;
  if ((kind == M_DETONATOR || kind == M_BOMB || kind == M_CRATE) && !isLocalPlayer) return;
  // The cast relies on the E_MODULE test at the top.
  const auto* pooled = static_cast<const PooledObject*>(module);
  // A module this walker owns counts as its own until its age reaches 450, and is then taken only
  // if no other lies in range. Without this a walker would at once pick up what it had just
  // dropped.
  if (module->ownerId == id && pooled->age < 450) ownPickupId = module->id;
  else foreignPickupId = module->id;
}

bool PodPickupModule(int32_t id) {
  PodObject* pod = FindPod(id);
  if (!pod || Multiplayer) return false;
  bool freeBay = false;
  for (int32_t i = 0; i < std::min(pod->power.bayCount, kBayCount); ++i) freeBay |= pod->bays[i].kind == NULLTYPE;
  // Checked before the search, because the module object is destroyed before AddModule runs; a
  // full walker has to leave it lying.
  if (!freeBay) return false;
  // The query only fills these ids in, so one left over from an earlier search would be taken for
  // a module in range now.
  pod->ownPickupId = pod->foreignPickupId = 0;
  QueryObjectsInRange(pod->handle, pod->position, 3000, S_MODULE, pod->id);
  const int32_t chosen = pod->foreignPickupId ? pod->foreignPickupId : pod->ownPickupId;
  GameObject* module = chosen ? PhysicsOfId(chosen) : nullptr;
  if (!module) return false;
  // Read before the destroy message, after which the module pointer must not be used.
  const int32_t kind = module->subKind;
  SendToId(chosen, MSG_DESTROY, -1);
  const bool taken = pod->AddModule(kind, 0, -1, 0);
  if (taken && ScriptHandle > 0) SendToObject(ScriptHandle, MSG_PICKUPMOD, pod->id, kind);
  return taken;
}

// Switches modules on or off in a group. Disabling ignores the two masks and turns off the active
// modifiers; enabling uses the inactive modules whose bit is in either mask. A one-shot such as
// M_REPAIR is spent by this in single player, not merely switched on.
void SwitchModifiers(PodObject* pod, bool enable, uint32_t a, uint32_t b) {
  struct Bit {
    int32_t kind;
    uint32_t a;
    uint32_t b;
  };
  // Where a kind also stands in kTurretFlags, its bits are the same there, so a change to one
  // table belongs in the other.
  static constexpr Bit kEnable[] = {
      {M_REPAIR, 0, 0x400},   {M_STEALTH, 0, 1},         {M_MINES, 0, 0x800},
      {M_JUMPJET, 0, 8},      {M_ROCKETFUEL, 0, 4},      {M_RESERVE, 0, 0x40},
      {M_DESCRAMBLER, 0, 0x10}, {M_AUTOREPAIR, 0, 0x20}, {M_RETRIBUTION, 0, 0x200},
      {M_HWCAPACITOR, 0, 0x100}, {M_CLOAK, 0, 0x1000},   {M_MEGACELL, 0, 0x80},
      {M_SPREADSHOT, 1u << 16, 0}, {M_TRISHOT, 1u << 17, 0}, {M_SHIELDP, 1u << 18, 0},
      {M_SDISRUPT, 1u << 19, 0}, {M_REFLECT, 1u << 20, 0}, {M_EXPLOSIVE, 1u << 21, 0},
      {M_HYPERFIRE, 1u << 22, 0}, {M_WEAPONRESONATOR, 1u << 23, 0}, {M_PHAY, 0x1000000, 0},
      {M_DISPERSER, 0x8000, 0},
  };
  for (int32_t i = 0; i < kBayCount; ++i) {
    const int32_t k = pod->bays[i].kind;
    if (!enable) {
      const bool modifier = k == M_TRISHOT || k == M_SPREADSHOT || (k >= M_SHIELDP && k <= M_EXPLOSIVE) ||
                            k == M_COMBOATTACK || k == M_WEAPONRESONATOR || k == M_DISPERSER;
      // UseModule switches both ways, so without the active test this would turn on a modifier
      // that is off.
      if (modifier && pod->bays[i].active) pod->UseModule(i);
      continue;
    }
    if (pod->bays[i].active) continue;
    for (const Bit& bit : kEnable) {
      if (bit.kind == k && ((bit.a & a) || (bit.b & b))) {
        pod->UseModule(i);
        break;
      }
    }
  }
}

void RandomizeAllLoadouts() {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) pod->RandomLoadout();
}

// Finds the walker by id and passes the request on. The bay comes before the kind here but after
// it in AddModule, and both are plain integers, so a swapped call still compiles.
bool AddModuleToPod(int32_t id, int32_t bay, int32_t kind, int32_t flags) {
  PodObject* pod = FindPod(id);
  if (!pod || kind == M_RAPIDFIRE) return false;
  return pod->AddModule(kind, flags, bay, 0);
}
