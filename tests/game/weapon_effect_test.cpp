// The weapon effects' fire and impact tables, run through a recording set of the outside
// calls: what each kind spawns, plays and shakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/game_object.h"
#include "game/world/weapon_effect.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"

namespace {

// Stands in for the outside world and writes each call down as one line of text, in call order, so
// that a test can compare whole sequences. The text holds only the arguments the tests check.
// viewedOwn is the answer the effect gets when it asks whether the viewed player owns the shot.
class Recorder : public WeaponEffectServices {
 public:
  std::vector<std::string> calls;
  bool viewedOwn = false;

  void PlaySound(int32_t n, const Vec3i&) override { calls.push_back("sound " + std::to_string(n)); }
  void Shake(int32_t d, int32_t a, int32_t b) override {
    calls.push_back("shake " + std::to_string(d) + "," + std::to_string(a) + "," + std::to_string(b));
  }
  // A value of 0 is left out of the text, so a plain effect reads "effect N" and one started with
  // -8 reads "effect N/-8".
  void SpawnEffect(int32_t kind, const Vec3i&, int32_t value) override {
    calls.push_back("effect " + std::to_string(kind) + (value ? "/" + std::to_string(value) : ""));
  }
  // Only the kind is kept. All fragments of one kind therefore give the same text, which Count and
  // the folding in ImpactTable rely on.
  void SpawnDebris(int32_t kind, const Vec3i&, int32_t, int32_t, const Mesh*) override {
    calls.push_back("debris " + std::to_string(kind));
  }
  // The height is kept because it differs by caller: a shot's tail smokes at its owner's height,
  // the stealth effect well above it.
  void SpawnSmoke(int32_t kind, const Vec3i& at) override {
    calls.push_back("smoke " + std::to_string(kind) + " " + std::to_string(at.y));
  }
  void AddGlow(const Vec3i& at, const ColorRGBA& c, float size, int32_t countDown) override {
    char text[80];
    // The colour is written as eight hex digits. With the owner at y -200 the expected glows read
    // -210, ten units higher, since y grows downward.
    std::snprintf(text, sizeof text, "glow %d %08X %g %d", at.y, c.packed, double(size), countDown);
    calls.push_back(text);
  }
  void Explode(GameObject&) override { calls.push_back("explode"); }
  bool OwnedByViewedPlayer(const GameObject&) override { return viewedOwn; }

  int Count(const std::string& call) const {
    int n = 0;
    // The comparison comes first and adds 0 or 1, so only calls whose whole text matches are
    // counted.
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  // The calls with the random extra effect of a blast left out.
  std::string Fixed() const {
    // Joins the recorded calls in order with "; ". An empty result means that no outside call was
    // made.
    std::string out;
    for (const std::string& c : calls) out += (out.empty() ? "" : "; ") + c;
    return out;
  }
};

// Gives the number text that the recorder writes for a kind, so the tables can use the constants'
// names and still match.
std::string K(int32_t kind) { return std::to_string(kind); }

// Binds one effect to an owner and an age that the tests change directly. The effect holds their
// addresses, so a new kind or age counts at the next call without another Bind.
class WeaponEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWeaponEffectServices(&recorder);
    owner.position = Vec3i{100, -200, 300};
    effect.Bind(&owner, &age);
  }
  // The services pointer is global and would otherwise outlive the recorder it points to.
  void TearDown() override { SetWeaponEffectServices(nullptr); }
  // A shot of a sub-kind (or a world object of a kind).
  void Owner(int32_t kind, int32_t subKind = 0) {
    owner.kind = kind;
    owner.subKind = subKind;
    // Each table row starts with an empty record, so calls from the row before cannot leak into
    // its result.
    recorder.calls.clear();
  }
  Recorder recorder;
  GameObject owner;
  int32_t age = 0;
  WeaponEffect effect;
};

// Each row fires one sub-kind and compares the full sequence of sound, puff and shake. The
// viewer's own shots lose the puff but keep the sound and shake. The shakes flag only permits a
// shake: the flash kinds have it set and still give none.
TEST_F(WeaponEffectTest, FireTable) {
  struct Case {
    int32_t subKind;
    bool viewedOwn;
    bool shakes;
    std::string expected;
  } cases[] = {
      {E_B1FLASH, false, true, "sound 46"},
      {E_B3FLASH, false, true, "sound 46"},
      {E_B4FLASH, false, true, "sound 64"},
      {E_B5FLASH, false, true, "sound 46"},
      {E_B7FLASH, false, true, "sound 1"},
      {E_CLUSTER, false, true, "sound 51; effect " + K(E_FIRPUF) + "; shake 12,10,4"},
      {E_CLUSTER, true, true, "sound 51; shake 12,10,4"},  // no puff in the viewer's own face
      {E_ROCKEYE, false, false, "sound 40; effect " + K(E_FIRPUF)},  // no shake flag
      {E_FLARE, false, true, "sound 40; effect " + K(E_FIRPUF) + "; shake 12,10,4"},
      {E_MMORTAR, false, true, "sound 53; effect " + K(E_FIRPUF) + "; shake 12,10,4"},
      {E_ROLLER4, false, true, "sound 52; effect " + K(E_FIRPUF) + "; shake 12,10,4"},
      {E_MASS, false, true, "sound 52; effect " + K(E_BLUEPUF) + "; shake 12,10,4"},
      {E_MASS, true, true, "sound 52; shake 12,10,4"},
      {E_PLASMA, false, true, "sound 58; shake 12,10,4"},
      {E_PROTON, false, true, "sound 46; shake 12,10,4"},
      {E_GAUSS, false, true, "sound 62; effect " + K(E_REDPUF) + "; shake 12,10,4"},
      {E_BOMBLET, false, true, ""},
      {E_PULSE, false, true, ""},
      {E_PHASER, false, true, ""},
  };
  for (const Case& c : cases) {
    Owner(E_BULLET, c.subKind);
    recorder.viewedOwn = c.viewedOwn;
    effect.shakes = c.shakes;
    effect.Fire();
    EXPECT_EQ(recorder.Fixed(), c.expected) << c.subKind;
  }
  // A silenced owner shows but does not sound.
  Owner(E_BULLET, E_CLUSTER);
  recorder.viewedOwn = false;
  // Silencing takes away "sound 51" alone; the puff and the shake of the cluster row stay. The
  // flag is set after the loop because it would silence the rows too.
  effect.silenced = 1;
  effect.Fire();
  EXPECT_EQ(recorder.Fixed(), "effect " + K(E_FIRPUF) + "; shake 12,10,4");
}

// Checks what each kind of object sets off when it is hit or ends. Long runs of debris are written
// as a word and a count, such as "flash12" for twelve flash fragments or "body8" for eight bodies,
// which keeps the rows readable while order and numbers are still checked.
TEST_F(WeaponEffectTest, ImpactTable) {
  // r = the random extra effect of a blast (one effect call, whatever its kind).
  struct Case {
    int32_t kind, subKind;
    // Copied to the age the effect reads. It matters for the mortar: at 10 there is only the glow,
    // at 11 the full burst.
    int32_t ownerAge;
    std::vector<std::string> expected;  // "?" stands for the random extra effect
  } cases[] = {
      {E_MODULE, M_BOMB, 0, {"effect " + K(E_SHOCKWAVE), "flash12", "?", "effect " + K(E_SPHERE1), "explode"}},
      {E_MODULE, M_REPAIR, 0, {"sound 55", "flash2", "?"}},
      {E_RAVEN, 0, 0, {"sound 55", "effect " + K(E_SHOCKWAVE), "flash4", "?", "debris " + K(E_FRAGMENT), "body8"}},
      {E_DROPSHIP, 0, 0, {"sound 55", "effect " + K(E_SHOCKWAVE), "flash4", "?", "debris " + K(E_FRAGMENT), "body8"}},
      {E_HTANK, 0, 0, {"sound 55", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?", "debris " + K(E_FRAGMENT), "body1"}},
      {E_JAMMER, 0, 0, {"sound 55", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?", "debris " + K(E_FRAGMENT), "body1"}},
      {E_DUALD, 0, 0, {"sound 55", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?", "debris " + K(E_FRAGMENT)}},
      {E_OUTPOST, 0, 0, {"effect " + K(E_SHOCKWAVE), "flash12", "?", "debris " + K(E_FRAGMENT)}},
      {E_SHIELDGENERATOR, 0, 0, {"effect " + K(E_SHOCKWAVE), "flash12", "?", "debris " + K(E_FRAGMENT)}},
      {E_MINE2, 0, 0, {"sound 27", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?", "explode"}},
      {E_TOWER, 0, 0, {"sound 27", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?"}},
      {E_BULLET, E_BOMBLET, 0, {"sound 27", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?", "explode", "glow -210 FF80FFFF 6 5"}},
      {E_BULLET, E_ROCKEYE, 0, {"effect " + K(E_REDPUF), "sound 50", "effect " + K(E_FIRPUF), "flash2", "explode", "glow -210 FFFFC800 8 5"}},
      {E_BULLET, E_TROCKET, 0, {"effect " + K(E_REDPUF), "sound 50", "effect " + K(E_FIRPUF), "flash2", "explode", "glow -210 FFFFC800 8 5"}},
      {E_BULLET, E_MORTAR, 10, {"glow -210 FFFFFFFF 8 5"}},  // too young to burst
      {E_BULLET, E_MORTAR, 11, {"sound 54", "effect " + K(E_SMALLSHOCKWAVE), "flash8", "?", "explode", "glow -210 FFFFFFFF 8 5"}},
      {E_BULLET, E_GRENADE2, 0, {"sound 27", "effect " + K(E_SMALLSHOCKWAVE), "flash4", "?", "explode", "glow -210 FFFFFFFF 3 3"}},
      {E_BULLET, E_ROLLER3, 0, {"sound 27", "effect " + K(E_TINYSHOCKWAVE), "flash1", "?", "explode", "glow -210 FFFFFFFF 3 3"}},
      {E_XMESH, 0, 0, {"sound 55", "effect " + K(E_REDPUF), "flash4", "?"}},
      {E_BULLET, E_PULSE, 0, {}},
      {E_HUMAN, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Owner(c.kind, c.subKind);
    age = c.ownerAge;
    effect.Impact(1, 0);
    // Fold the flash fragments and bodies into counts, the random extra into "?".
    std::vector<std::string> got;
    for (size_t i = 0; i < recorder.calls.size(); ++i) {
      const std::string& call = recorder.calls[i];
      // A run of equal debris calls becomes one entry. The loop inside moves i along with the
      // count, up to the first call that differs.
      if (call == "debris " + K(E_FLASHFRAG) || call == "debris " + K(E_BODY)) {
        const bool flash = call == "debris " + K(E_FLASHFRAG);
        int n = 0;
        while (i < recorder.calls.size() && recorder.calls[i] == call) ++n, ++i;
        // Steps back onto the last call of the run, because the for loop adds one again. A run at
        // 2 to 5 leaves i at 6, goes back to 5 and continues at 6; without this the call after the
        // run would be skipped.
        --i;
        got.push_back((flash ? "flash" : "body") + std::to_string(n));
      } else if (!got.empty() && got.back().rfind("flash", 0) == 0 && call.rfind("effect ", 0) == 0 &&
                 (c.expected.size() > got.size() && c.expected[got.size()] == "?")) {
        // An effect is taken as the random one only straight after the flashes and only where the
        // row has "?" in that place. Anywhere else it keeps its own text and must match exactly.
        got.push_back("?");
      } else {
        got.push_back(call);
      }
    }
    EXPECT_EQ(got, c.expected) << c.kind << "/" << c.subKind;
  }
}

// The two hit flags choose the tail. The first alone gives sound 47 and the sub-kind's effect; the
// second gives sound 48 and adds smoke, also when both are set, as in the plasma row. With neither
// flag a shot leaves no tail.
TEST_F(WeaponEffectTest, TailsOfShotsByHitFlags) {
  struct Case {
    int32_t subKind;
    int32_t first, second;
    int32_t tailKind;
    int32_t sound;
    bool smoke;
  } cases[] = {
      {E_B2FLASH, 1, 0, E_RFLASH, 47, false},
      {E_B6FLASH, 0, 1, E_RFLASH, 48, true},
      {E_MASS, 1, 0, E_BLUCLD, 47, false},
      {E_PLASMA, 1, 1, E_BLUEPUF, 48, true},
      {E_PROTON, 0, 1, E_REDPUF, 48, true},
      {E_GAUSS, 1, 0, E_REDPOP, 47, false},
  };
  for (const Case& c : cases) {
    Owner(E_BULLET, c.subKind);
    effect.Impact(c.first, c.second);
    std::string expected = "sound " + std::to_string(c.sound) + "; effect " + K(c.tailKind);
    if (c.smoke) expected += "; smoke " + K(E_EXHAUST1) + " -200";
    EXPECT_EQ(recorder.Fixed(), expected) << c.subKind;
  }
  Owner(E_BULLET, E_MASS);
  effect.Impact(0, 0);
  EXPECT_EQ(recorder.Fixed(), "");
}

// A request for 20 fragments is cut to 16, while 3 stays 3. The record is cleared in between
// because Count looks at everything recorded so far.
TEST_F(WeaponEffectTest, FlashesAreCappedAt16) {
  Owner(E_BULLET, E_MASS);
  effect.Flashes(20);
  EXPECT_EQ(recorder.Count("debris " + K(E_FLASHFRAG)), 16);
  recorder.calls.clear();
  effect.Flashes(3);
  EXPECT_EQ(recorder.Count("debris " + K(E_FLASHFRAG)), 3);
}

TEST_F(WeaponEffectTest, TrailPuffsEverySeventeenTicks) {
  Owner(E_BULLET, E_ROCKEYE);
  int puffs = 0;
  // The loop runs on the fixture's own age, which the effect reads through its pointer, so each
  // pass is one tick for the trail.
  for (age = 0; age < 60; ++age) {
    recorder.calls.clear();
    effect.Trail();
    if (!recorder.calls.empty()) {
      EXPECT_EQ(recorder.Fixed(), "effect " + K(E_PFLASH));
      EXPECT_TRUE(age == 13 || age == 30 || age == 47) << age;  // first after -4 + 17
      ++puffs;
    }
  }
  // Ages 13, 30 and 47 fall inside the loop; the next puff would come at 64.
  EXPECT_EQ(puffs, 3);
}

// Covers the smaller entry points. Detonate gives two effects for three of the sub-kinds and
// nothing for the plain mortar. The stealth smoke starts at -600, which is 400 above the owner's
// -200.
TEST_F(WeaponEffectTest, BurstDetonateCloudAndStealthSmoke) {
  Owner(E_BULLET, E_BOMBLET);
  effect.Burst(43);
  EXPECT_EQ(recorder.Fixed(), "sound 43; effect " + K(E_BURST) + "/-8; effect " + K(E_DEIMOS));
  struct Case {
    int32_t subKind;
    std::string expected;
  } cases[] = {
      {E_CLUSTER, "effect " + K(E_REDPOP) + "; effect " + K(E_FIREDEB)},
      {E_CMORTAR, "effect " + K(E_REDPUF) + "; effect " + K(E_FIREDEB)},
      {E_MMORTAR, "effect " + K(E_BLUEPUF) + "; effect " + K(E_FIREDEB)},
      {E_MORTAR, ""},
  };
  for (const Case& c : cases) {
    Owner(E_BULLET, c.subKind);
    effect.Detonate();
    EXPECT_EQ(recorder.Fixed(), c.expected) << c.subKind;
  }
  Owner(E_BULLET, 0);
  SpawnStealthEffect(owner);
  EXPECT_EQ(recorder.Fixed(), "smoke " + K(E_BLACKSMOKE) + " -600");
  for (bool withSound : {true, false}) {
    recorder.calls.clear();
    SpawnDisperserCloud(owner, withSound);
    // The count is asserted first because reading the last element of an empty list is undefined.
    // The cloud's kind is random, so one of three is accepted; the sound, when asked for, comes
    // before it.
    ASSERT_EQ(recorder.calls.size(), withSound ? 2u : 1u);
    if (withSound) {
      EXPECT_EQ(recorder.calls[0], "sound 82");
    }
    const std::string& cloud = recorder.calls.back();
    EXPECT_TRUE(cloud == "effect " + K(E_BLUCLD) || cloud == "effect " + K(E_BLUEPUF) ||
                cloud == "effect " + K(E_BURST))
        << cloud;
  }
}

// The recorder is still installed here, so a call that went ahead without an owner would either
// show in the record or crash on the missing owner.
TEST_F(WeaponEffectTest, NoOwnerDoesNothing) {
  WeaponEffect unbound;
  unbound.Fire();
  unbound.Impact(1, 1);
  unbound.Blast(4, E_SHOCKWAVE, 55, 1);
  unbound.Trail();
  unbound.Burst(43);
  unbound.Detonate();
  unbound.Smoke();
  unbound.PlaySound(3);
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
