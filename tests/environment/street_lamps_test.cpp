// Street lamps: lit only while the sun is low (or gone), their spot lights then join the renderer's
// light list and the heads' material glows; by day both are off.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/light.h"
#include "environment/street_lamps.h"

namespace {

TEST(StreetLamps, LitOnlyWhileTheSunIsLow) {
  struct Case {
    const char* what;
    bool sun;
    float intensity;
    bool lit;
  } cases[] = {
      {"noon", true, 1.1f, false},
      {"dusk, still bright", true, 0.5f, false},
      {"after sunset", true, 0.2f, true},
      {"night", true, 0, true},
      {"no sun at all", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::World world;
    eng::World::SetCurrent(&world);
    if (c.sun) world.CreateObject("Sun")->AddComponent<eng::Light>()->intensity = c.intensity;
    auto* lamps = world.CreateObject("StreetLamps")->AddComponent<StreetLamps>();
    lamps->headMaterial = std::make_shared<eng::Material>(std::string("Custom/selfillum+alpha"));
    lamps->AddLamp({0, 6, 0});
    lamps->AddLamp({30, 6, 0});
    world.RunUpdate();
    EXPECT_EQ(lamps->lit(), c.lit);
    eng::Light* spots[8];
    EXPECT_EQ(eng::Light::Spots(&world, eng::Vec3(0), spots, 8), c.lit ? 2 : 0);
    EXPECT_EQ(lamps->headMaterial->GetFloat("_isSelfIllumination"), c.lit ? 1.0f : 0.0f);
    if (c.lit) EXPECT_NEAR(spots[0]->direction().y, -1, 1e-5f) << "shines down";
  }
}

}  // namespace
