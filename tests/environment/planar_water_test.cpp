// Planar water geometry and set-up, headless: the mirrored view the shader reads with u flipped, the
// oblique near plane, and which views a camera gets.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "environment/planar_water.h"

namespace {

using eng::Mat4;
using eng::Vec3;
using eng::Vec4;

Vec3 Ndc(const Mat4& proj, const Mat4& view, const Vec3& p) {
  const Vec4 c = proj * view * Vec4(p, 1);
  return Vec3(c) / c.w;
}

TEST(PlanarWaterGeometry, MirroredViewIsTheReflectionFlippedLeftToRight) {
  const Mat4 proj = eng::PerspectiveLH(60, 1.5f, 0.3f, 1000);
  const Vec3 planePoint(0, 1, 0), n(0, 1, 0);
  struct Case {
    Vec3 position, euler;
  } cases[] = {{{0, 5, -10}, {30, 0, 0}}, {{3, 2, 4}, {10, 135, 5}}, {{-7, 12, 0}, {60, -40, 0}}};
  for (const Case& c : cases) {
    const eng::Quat rot = eng::Euler(c.euler);
    Vec3 mp;
    eng::Quat mr;
    PlanarWater::MirroredPose(c.position, rot, planePoint, n, mp, mr);
    EXPECT_NEAR(mp.y - 1, -(c.position.y - 1), 1e-4f);
    const Mat4 view = glm::inverse(eng::TRS(c.position, rot, Vec3(1)));
    const Mat4 mirroredView = glm::inverse(eng::TRS(mp, mr, Vec3(1)));
    // A point above the water seen in the mirror is where the viewer sees its image below the water.
    for (const Vec3 p : {Vec3(0.5f, 2, 3), Vec3(-2, 1.5f, 6), Vec3(1, 4, 8)}) {
      const Vec3 image(p.x, 2 * planePoint.y - p.y, p.z);
      const Vec3 seen = Ndc(proj, view, image), mirrored = Ndc(proj, mirroredView, p);
      EXPECT_NEAR(mirrored.x, -seen.x, 1e-3f);
      EXPECT_NEAR(mirrored.y, seen.y, 1e-3f);
    }
  }
}

TEST(PlanarWaterGeometry, ObliqueNearPlaneCutsAtTheWater) {
  const Mat4 proj = eng::PerspectiveLH(60, 1, 0.3f, 1000);
  const eng::Quat rot = eng::Euler(Vec3(-20, 0, 0));
  const Mat4 view = glm::inverse(eng::TRS(Vec3(0, -3, -10), rot, Vec3(1)));  // a mirrored viewer below y = 0, looking up
  const Vec4 plane = PlanarWater::PlaneToView(view, Vec3(0, 1, 0), Vec3(0, 0.07f, 0));
  ASSERT_LT(plane.w, 0);  // the viewer is on the cut side
  const Mat4 oblique = PlanarWater::ObliqueProjection(proj, plane);
  struct Case {
    Vec3 p;
    bool kept;
  } cases[] = {{{0, 1, 5}, true}, {{0, 0.2f, 0}, true}, {{2, 5, 40}, true},
               {{0, -0.5f, 0}, false}, {{0, 0.0f, 8}, false}, {{-1, -2, 3}, false}};
  for (const Case& c : cases) {
    const Vec4 clip = oblique * view * Vec4(c.p, 1);
    EXPECT_EQ(clip.z >= -clip.w, c.kept) << c.p.x << "," << c.p.y << "," << c.p.z;
    if (c.kept) {
      EXPECT_LE(clip.z, clip.w);  // still before the far plane
    }
    // The image on screen does not move: x and y are the plain projection's.
    const Vec4 plain = proj * view * Vec4(c.p, 1);
    EXPECT_NEAR(clip.x / clip.w, plain.x / plain.w, 1e-4f);
  }
}

class PlanarWaterViews : public ::testing::Test {
 protected:
  eng::World world;
  PlanarWater* water = nullptr;
  eng::Camera* cam = nullptr;
  eng::MaterialPtr material;
  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::GameObject* go = world.CreateObject("Water");
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(eng::PrimitiveType::Plane);
    material = PlanarWater::CreateHighMaterial();
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    go->transform()->SetPosition(Vec3(0, 1, 0));
    water = go->AddComponent<PlanarWater>();
    cam = world.CreateObject("Main")->AddComponent<eng::Camera>();
    cam->transform()->SetPosition(Vec3(0, 4, -6));
  }
  void TearDown() override { eng::World::SetCurrent(nullptr); }
};

TEST_F(PlanarWaterViews, EachModeRendersItsViewsWithoutTheWaterLayer) {
  EXPECT_EQ(water->gameObject()->layer(), PlanarWater::kWaterLayer);
  water->textureSize = 128;
  water->waterMode = PlanarWater::WaterMode::Simple;
  water->RenderFor(*cam);
  ASSERT_NE(water->reflectionCamera(), nullptr);
  EXPECT_EQ(water->refractionCamera(), nullptr);
  EXPECT_FALSE(water->reflectionCamera()->enabled());
  EXPECT_EQ(water->reflectionCamera()->cullingMask, ~(1u << PlanarWater::kWaterLayer));
  EXPECT_NEAR(water->reflectionCamera()->transform()->position().y, -2, 1e-4f);
  EXPECT_EQ(water->reflectionTexture()->width(), 128);
  EXPECT_EQ(material->GetTexture("_ReflectionTex"), water->reflectionTexture());
  EXPECT_FLOAT_EQ(material->GetFloat("_WaterMode"), 0);

  water->waterMode = PlanarWater::WaterMode::Refractive;
  water->refractLayers = 1u;
  water->RenderFor(*cam);
  ASSERT_NE(water->refractionCamera(), nullptr);
  EXPECT_EQ(water->refractionCamera()->cullingMask, 1u);
  EXPECT_EQ(material->GetTexture("_RefractionTex"), water->refractionTexture());
  EXPECT_FLOAT_EQ(material->GetFloat("_WaterMode"), 1);

  // A camera that does not draw the water's layer gets no views; a disabled water frees its own.
  water->SetEnabled(false);
  EXPECT_EQ(water->reflectionTexture(), nullptr);
  cam->cullingMask = 1u;
  water->SetEnabled(true);
  water->RenderFor(*cam);
  EXPECT_EQ(water->reflectionTexture(), nullptr);
}

TEST_F(PlanarWaterViews, ACopyHasItsOwnViews) {
  water->RenderFor(*cam);
  eng::GameObject* copy = world.Instantiate(water->gameObject());
  auto* other = copy->GetComponent<PlanarWater>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->reflectionCamera(), nullptr);
  EXPECT_EQ(other->reflectionTexture(), nullptr);
}

}  // namespace
