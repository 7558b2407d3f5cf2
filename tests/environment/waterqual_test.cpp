// The water setting picks the scene's plain or planar water, and the planar water's mode.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "environment/planar_water.h"
#include "environment/waterqual.h"
#include "ui/menuoptions.h"

namespace {

// Runs waterqual's Start once per setting, each time in a new world with both waters active, then
// checks which objects are still active and which mode the planar water has. Setting 3 matches no
// choice, so its row also shows the state before Start.
TEST(Waterqual, SettingPicksTheWaterObjectAndItsMode) {
  using M = PlanarWater::WaterMode;
  struct Case {
    int setting;
    bool plainShown, planarShown;
    M mode;
  } cases[] = {{0, true, false, M::Refractive}, {1, false, true, M::Simple}, {2, false, true, M::Refractive},
               {3, true, true, M::Refractive}};  // out of range: as the scene left them
  for (const Case& c : cases) {
    eng::World world;
    eng::World::SetCurrent(&world);
    eng::GameObject* plain = world.CreateObject("water_plain");
    eng::GameObject* planar = world.CreateObject("water_planar");
    auto* water = planar->AddComponent<PlanarWater>();
    auto* q = world.CreateObject("waterqual")->AddComponent<waterqual>();
    q->a1 = eng::Handle<eng::GameObject>(plain);
    q->a2 = eng::Handle<eng::GameObject>(planar);
    // Set before Start, which is called directly here and applies the setting.
    menuoptions::water = c.setting;
    q->Start();
    EXPECT_EQ(plain->activeSelf(), c.plainShown) << c.setting;
    EXPECT_EQ(planar->activeSelf(), c.planarShown) << c.setting;
    EXPECT_EQ(water->waterMode, c.mode) << c.setting;
  }
  // The setting is static and the last row leaves it at 3, so it is put back in range.
  menuoptions::water = 1;
}

}  // namespace
