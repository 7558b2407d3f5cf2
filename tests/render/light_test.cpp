// Which lights the renderer uses: the sun is the first enabled directional light; spot lights are the
// nearest few of the world.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/light.h"

namespace eng {
namespace {

TEST(Lights, SunIsDirectionalAndSpotsAreTheNearest) {
  World world;
  World::SetCurrent(&world);
  Light* spots[4];
  const float xs[] = {9, 1, 5, 3, 7};
  for (float x : xs) {
    GameObject* go = world.CreateObject("spot");
    go->transform()->SetPosition(Vec3(x, 0, 0));
    go->AddComponent<Light>()->type = LightType::Spot;
  }
  EXPECT_EQ(Light::sun(), nullptr) << "spot lights are never the sun";
  Light* sun = world.CreateObject("sun")->AddComponent<Light>();
  EXPECT_EQ(Light::sun(), sun);

  struct Case {
    int max;
    std::vector<float> nearest;
  } cases[] = {{0, {}}, {1, {1}}, {3, {1, 3, 5}}, {4, {1, 3, 5, 7}}};
  for (const Case& c : cases) {
    const int n = Light::Spots(&world, Vec3(0), spots, c.max);
    ASSERT_EQ(n, static_cast<int>(c.nearest.size())) << c.max;
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(spots[i]->transform()->position().x, c.nearest[i]) << c.max;
  }
  // A dark or disabled spot is skipped.
  spots[0]->intensity = 0;
  spots[1]->SetEnabled(false);
  ASSERT_EQ(Light::Spots(&world, Vec3(0), spots, 2), 2);
  EXPECT_FLOAT_EQ(spots[0]->transform()->position().x, 5);
}

}  // namespace
}  // namespace eng
