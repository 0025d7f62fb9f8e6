// The marker of a pending delivery: a marker effect at the drop point's ground by the kind
// delivered, which keeps a drop beacon off the spot and ends when the marker is freed.
#include <gtest/gtest.h>

#include "game/hud/delivery_marker.h"
#include "game/world/world_effects.h"
#include "tests/game/pods_test_support.h"

namespace hud_delivery_marker_test {

int CountEffects(int32_t kind) {
  int n = 0;
  for (Effect* e = Entities()->effects.head; e; e = e->poolNext) n += e->kind == kind;
  return n;
}

TEST(DeliveryMarkerKindTest, TowersModulesAndUnitsHaveTheirOwnMarker) {
  const struct {
    int32_t delivered, marker;
  } cases[] = {{E_TOWER, E_MARKER1}, {E_SHIELDTOWER, E_MARKER1}, {M_RAPIDFIRE, E_MARKER2}, {103, E_MARKER2},
               {M_NONE, E_MARKER3},  {E_HTANK, E_MARKER3},       {E_RAVEN, E_MARKER3}};
  for (const auto& c : cases) EXPECT_EQ(DeliveryMarkerKind(c.delivered), c.marker) << c.delivered;
}

TEST_F(PodTest, ADeliveryMarkerStandsAtTheDropPointUntilFreed) {
  DeliveryMapMarker* marker = CreateDeliveryMapMarker(E_TOWER, 3000, -7000);
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(marker->effect, nullptr);
  EXPECT_EQ(marker->effect->kind, E_MARKER1);
  EXPECT_EQ(marker->effect->position, (Vec3i{3000, -400, -7000}));  // the ground here is at 0
  EXPECT_EQ(marker->effect->endAge, kForever);
  EXPECT_FALSE(NoMarkerNear(3000, 0, -7000)) << "a drop beacon is not set up on top of it";
  for (int i = 0; i < 500; ++i) UpdateEntities();
  EXPECT_EQ(CountEffects(E_MARKER1), 1) << "it waits for the delivery however long it takes";
  FreeDeliveryMapMarker(marker);
  UpdateEntities();
  EXPECT_EQ(CountEffects(E_MARKER1), 0);
  EXPECT_TRUE(NoMarkerNear(3000, 0, -7000));
  FreeDeliveryMapMarker(nullptr);
}

TEST_F(PodTest, FreeingAMarkerWhoseEffectWasTakenAgainLeavesTheNewEffect) {
  DeliveryMapMarker* marker = CreateDeliveryMapMarker(M_RAPIDFIRE, 0, 0);
  ASSERT_NE(marker, nullptr);
  ClearEntities();
  Effect* other = SpawnEffect(E_INFO, 100, 0, 100, 0, 0);
  ASSERT_NE(other, nullptr);
  FreeDeliveryMapMarker(marker);
  EXPECT_EQ(other->endAge, kForever);
}

}  // namespace hud_delivery_marker_test
