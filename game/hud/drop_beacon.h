// The pair of beacon effects that mark a delivery drop point in the world while the player
// chooses it: a marker of the given kind high above the ground and an E_DROP one near it.
#pragma once

struct Effect;

class DropBeacon {
 public:
  // Makes the pair at (x, z) unless a marker effect lies near; both last until expired.
  void Create(int kind, int x, int z);
  // Moves both to a new point, at the ground height there.
  void SetPosition(int x, int z);
  // Both end in 120 ticks.
  void Expire();
  // Both end in n ticks and are forgotten.
  void ExpireIn(int n);

  Effect* upper = nullptr;  // null: none
  Effect* lower = nullptr;
  // What the pair was made as, to know them again: the upper one's kind and the point.
  int upperKind = 0;
  int x = 0, z = 0;

 private:
  // The effect when the pools still hold it as this pair's one, else null.
  Effect* Mine(Effect* e, int kind) const;
};

constexpr int kBeaconUpperHeight = 400;
constexpr int kBeaconLowerHeight = 80;
constexpr int kBeaconExpireTicks = 120;

DropBeacon& TheDropBeacon();
