/*
 * Turns kind numbers into text and names back into numbers. One table, indexed by kind, holds the
 * enumeration names; KindToName reads it directly and NameToKind searches it. KindName gives the
 * text for players and tries three sources in turn: the kind's description entry, a short list of
 * fixed names, then the enumeration name through KindToName. The tables here are constant and
 * their strings are literals, so callers must not free them.
 */
#include "game/kinds/kind_names.h"

#include <cstring>

#include "game/kinds/kind_descriptions.h"

// The position in this list is the kind's number, so the order must follow the enumeration, and a
// new kind needs its name at the same place in both. A surplus name fails to compile, but a
// shortfall compiles and leaves null pointers at the end, which the strcmp in NameToKind cannot
// take.
const char* const KindNames[kKindCount] = {
    "NULLTYPE", "E_MODULE", "E_RAVEN", "E_HTANK", "E_HTANK2", "E_MINE1", "E_MINE2", "E_BASED",
    "E_MONOD", "E_DUALD", "E_AIRD", "E_TRANSPORT", "E_HUMAN", "E_SPACESHIP", "E_OUTPOST",
    "E_MARKER", "E_HFREIGHT", "E_AFREIGHT", "E_DROPSHIP", "E_QUARNPOD", "E_TOWER", "E_MEGATOWER",
    "E_LEECHTOWER", "E_SHIELDTOWER", "E_DEF_PULSE", "E_DEF_MASSD", "E_DEF_GAUSS", "E_DEF_HPULSE",
    "E_DEF_HMASSD", "E_DEF_HGAUSS", "E_DEF_APULSE", "E_DEF_AMASSD", "E_DEF_AGAUSS",
    "E_DEF_HAPULSE", "E_DEF_HAMASSD", "E_DEF_HAGAUSS", "M_NONE", "M_RAPIDFIRE", "M_LONGSHOT",
    "M_TSHIELD", "M_REPAIR", "M_STEALTH", "M_ROCKEYE", "M_RECON", "M_MINES", "M_MORTAR",
    "M_GRENADES", "M_CLUSTER", "M_ROLLERS", "M_PULSE", "M_TRISHOT", "M_JUMPJET", "M_ROCKETFUEL",
    "M_SPREADSHOT", "M_POINTDEFENSE", "M_MOTIONSENSOR", "M_DETONATOR", "M_MASSDRIVER",
    "M_DUMBFIRE", "M_BOMB", "M_PHAY", "M_SHIELDP", "M_SDISRUPT", "M_REFLECT", "M_EXPLOSIVE",
    "M_PLASMA", "M_PROTON", "M_GAUSS", "M_RESERVE", "M_MINESWEEP", "M_TOWERREPAIR",
    "M_TOWERHARDEN", "M_DESCRAMBLER", "M_LEECH", "M_AUTOREPAIR", "M_MEGATOWER", "M_ARMOREDHULL",
    "M_BLESSING", "M_RETRIBUTION", "M_MINEMORTAR", "M_SMARTPHAY", "M_TROCKET", "M_RGMISSILE",
    "M_HWCAPACITOR", "M_CONTAINER", "M_CMORTAR", "M_CLOAK", "M_AUTOTARGET", "M_CRATE",
    "M_HSHIELD", "M_HYPERSPEED", "M_HYPERJUMP", "M_POWERENHANCE", "M_HYPERFIRE", "M_COMBOATTACK",
    "M_HYPERPHAY", "M_COMBODEFENSE", "M_ALLMIGHTY", "M_PHASER", "M_WEAPONRESONATOR",
    "M_DISPERSER", "M_MEGACELL", "M_INSTANTTOWER", "M_FLARES", "M_LASTMODULE", "E_BULLET",
    "E_B1FLASH", "E_B2FLASH", "E_B3FLASH", "E_B4FLASH", "E_B5FLASH", "E_B6FLASH", "E_B7FLASH",
    "E_CLUSTER", "E_BOMBLET", "E_ROCKEYE", "E_MORTAR", "E_GRENADE1", "E_GRENADE2", "E_GRENADE3",
    "E_GRENADE4", "E_ROLLER1", "E_ROLLER2", "E_ROLLER3", "E_ROLLER4", "E_PULSE", "E_MASS",
    "E_PLASMA", "E_PROTON", "E_GAUSS", "E_PHASER", "E_CMORTAR", "E_MMORTAR", "E_TROCKET",
    "E_PARTICLE", "E_WAYPOINT", "E_FLASH", "E_REDFLASH", "E_RFLASH", "E_MFLASH", "E_MFLASH2",
    "E_BURST", "E_FIREDEB", "E_BLUEPUF", "E_REDPOP", "E_REDPUF", "E_MOON", "E_DEIMOS", "E_BLUCLD",
    "E_FIRE", "E_INFO", "E_SHOCKWAVE", "E_SMALLSHOCKWAVE", "E_SMOKE", "E_SMALLRED", "E_FIRPUF",
    "E_MEDIUMSHOCKWAVE", "E_TINYSHOCKWAVE", "E_B8FLASH", "E_SPHERE1", "E_MSHOCK", "E_MPROTON",
    "E_PFLASH", "E_FIRJET", "E_SUN", "E_FLARE", "E_RAINDROP", "E_FRAGMENT", "E_HEADFRAGMENT",
    "E_BODY", "E_FLASHFRAG", "E_FLASHFRAG2", "E_BLACKSMOKERING", "E_BLACKSMOKERING1",
    "E_WHITESMOKERING", "E_BLACKSMOKE", "E_EXHAUST1", "E_EXHAUST2", "E_EXHAUST3", "E_RAYHIT",
    "E_RAYMISS", "E_LIGHTNING", "L_TOWER1", "L_TOWER2", "L_TOWER3", "L_TOWER4", "T_HITWALL",
    "E_MARKER1", "E_MARKER2", "E_MARKER3", "E_MARKER4", "E_DROP", "E_POD_MK1", "E_POD_MK2",
    "E_POD_MK3", "E_POD_MK4", "E_XMESH", "E_JAMMER", "E_SPECIALEFFECT", "E_EJECTSEAT",
    "E_HANDOFGOD", "E_SHIELDBARRIER", "E_SHIELDGENERATOR", "E_SPIRE1", "E_SPIRE2", "E_SPIRE3",
    "E_ELEVATOR", "E_ELEVATOR_TRIPLAT", "E_ELEVATOR_LSHIELDA", "E_ELEVATOR_LSHIELDB",
    "E_ELEVATOR_LLIBBASA", "E_ELEVATOR_LLIBBASB", "E_LASTENTRY",};

namespace {
// Pairs a kind with its player name. Kinds may share a name, as the three spires do, so a name
// from here cannot be turned back into one kind.
struct FixedDisplayName {
  int32_t kind;
  const char* name;
};

// Display names of kinds without a description entry (the quotes are part of the names).
const FixedDisplayName kFixedDisplayNames[] = {
    {E_MODULE, "Module"},          {E_RAVEN, "Raven"},
    {E_HTANK, "Hovertank"},        {E_BASED, "Basedefense"},
    {E_MONOD, "Basedefense"},      {E_DUALD, "Basedefense"},
    {E_AIRD, "Airdefense"},        {E_OUTPOST, "Outpost"},
    {E_QUARNPOD, "Quarnpod"},      {E_TOWER, "Powertower"},
    {E_MEGATOWER, "Megatower"},    {E_LEECHTOWER, "Leechtower"},
    {E_SHIELDTOWER, "Shieldtower"}, {E_HANDOFGOD, "\"Hand Of God\""},
    {E_SHIELDBARRIER, "\"Shield Barrier\""}, {E_SHIELDGENERATOR, "\"Shield Generator\""},
    {E_SPIRE1, "\"Lightning Rod\""}, {E_SPIRE2, "\"Lightning Rod\""},
    {E_SPIRE3, "\"Lightning Rod\""},
};
}  // namespace

// Gives an empty string, not null, for a number outside the table, so callers can print or compare
// the result unchecked.
const char* KindToName(int32_t kind) {
  return kind >= 0 && kind < kKindCount ? KindNames[kind] : "";
}

// Matches the whole name with its letter case, unlike FindKindDescriptionByName: "M_PULSE" is
// found, "m_pulse" is not. An unknown name gives NULLTYPE rather than -1, so the result alone does
// not tell it from the name "NULLTYPE".
int32_t NameToKind(const char* name) {
  if (!name) return NULLTYPE;
  for (int32_t k = 0; k < kKindCount; ++k)
    if (std::strcmp(KindNames[k], name) == 0) return k;
  return NULLTYPE;
}

const char* KindName(int32_t kind) {
  // The description is asked first, so an entry added for a kind in the fixed list hides its fixed
  // name. The text is returned as it stands, with any "*" still in it.
  if (const KindDescription* d = FindKindDescription(kind)) return d->text;
  for (const FixedDisplayName& f : kFixedDisplayNames)
    if (f.kind == kind) return f.name;
  return KindToName(kind);
}
