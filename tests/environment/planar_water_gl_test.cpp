// Planar water on Mesa through a surfaceless EGL context: the water's views rendered for a camera, then
// the camera, show the sky in the water in simple mode and what lies under the water in refractive mode.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/egl_context.h"
#include "engine/render/gles3/gl_device.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "environment/planar_water.h"

namespace {

constexpr int kSize = 64;

eng::Texture2DPtr Solid(const eng::Color& c) {
  auto t = std::make_shared<eng::Texture2D>(4, 4);
  for (int i = 0; i < 16; ++i) t->SetPixel(i % 4, i / 4, c);
  t->Apply();
  return t;
}

class PlanarWaterGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ctx_ = new eng::EglContext;
    std::string err;
    ok_ = ctx_->Create(err);
    if (!ok_) return;
    device_ = new eng::GlesDevice;
    device_->AddShaderDirectory(SOFTCAR_SOURCE_DIR "/assets/shaders");
    eng::RenderDevice::Install(device_);
  }
  static void TearDownTestSuite() {
    eng::RenderDevice::Install(nullptr);
    delete device_;
    delete ctx_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no GL ES 3.0 context";
    eng::World::SetCurrent(&world);
    eng::RenderSettings::Reset();
    // Sky: red above, blue around and below.
    auto sky = std::make_shared<eng::Material>("Mobile/Skybox");
    for (const char* f : {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_DownTex"})
      sky->SetTexture(f, Solid(eng::Color(0, 0, 1)));
    sky->SetTexture("_UpTex", Solid(eng::Color(1, 0, 0)));
    eng::RenderSettings::skybox = sky;
    eng::RenderSettings::ambientLight = eng::Color(1, 1, 1, 1);

    eng::GameObject* w = world.CreateObject("Water");
    w->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(eng::PrimitiveType::Plane);
    w->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(PlanarWater::CreateHighMaterial());
    water = w->AddComponent<PlanarWater>();
    water->reflectLayers = 0;
    water->refractLayers = 1u;  // layer 0: the floor below

    // A green floor one metre under the water.
    auto floorMat = std::make_shared<eng::Material>("Unlit/Color");
    floorMat->SetColor(eng::Color(0, 1, 0, 1));
    eng::GameObject* floor = world.CreateObject("Floor");
    floor->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(eng::PrimitiveType::Plane);
    floor->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(floorMat);
    floor->transform()->SetPosition(eng::Vec3(0, -1, 0));

    target = std::make_shared<eng::RenderTexture>(kSize, kSize);
    cam = world.CreateObject("Main")->AddComponent<eng::Camera>();
    cam->targetTexture = target;
    cam->SetEnabled(false);  // renders on request
    cam->transform()->SetPosition(eng::Vec3(0, 3, -2));
    cam->transform()->LookAt(eng::Vec3(0, 0, 0));
  }
  void TearDown() override { eng::World::SetCurrent(nullptr); }

  eng::Color32 Centre() {
    // What the frame's camera hook does before the camera renders.
    water->RenderFor(*cam);
    cam->Render();
    EXPECT_TRUE(device_->ReadPixels(*target));
    EXPECT_TRUE(device_->programErrors().empty()) << device_->programErrors().front();
    return target->readback.empty() ? eng::Color32() : target->readback[(kSize / 2) * kSize + kSize / 2];
  }

  static inline eng::EglContext* ctx_ = nullptr;
  static inline eng::GlesDevice* device_ = nullptr;
  static inline bool ok_ = false;
  eng::World world;
  PlanarWater* water = nullptr;
  eng::Camera* cam = nullptr;
  std::shared_ptr<eng::RenderTexture> target;
};

TEST_F(PlanarWaterGl, SimpleModeMirrorsTheSkyRefractiveModeShowsTheFloorBelow) {
  water->waterMode = PlanarWater::WaterMode::Simple;
  const eng::Color32 simple = Centre();
  EXPECT_GT(simple.r, simple.g + 40) << int(simple.r) << "," << int(simple.g) << "," << int(simple.b);

  water->waterMode = PlanarWater::WaterMode::Refractive;
  const eng::Color32 refractive = Centre();
  EXPECT_GT(refractive.g, refractive.r + 40) << int(refractive.r) << "," << int(refractive.g) << "," << int(refractive.b);

  // With no layers refracted only the sky shows through: no green.
  water->refractLayers = 0;
  const eng::Color32 skyOnly = Centre();
  EXPECT_LT(skyOnly.g, 40) << int(skyOnly.r) << "," << int(skyOnly.g) << "," << int(skyOnly.b);
}

TEST_F(PlanarWaterGl, LowWaterDrawsItsOwnColourWithoutViews) {
  water->gameObject()->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(PlanarWater::CreateLowMaterial());
  water->SetEnabled(false);
  cam->Render();
  ASSERT_TRUE(device_->ReadPixels(*target));
  EXPECT_TRUE(device_->programErrors().empty()) << device_->programErrors().front();
  const eng::Color32 c = target->readback[(kSize / 2) * kSize + kSize / 2];
  // Blue-green water, neither the red sky nor the green floor.
  EXPECT_GT(c.b, c.r) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  EXPECT_LT(c.g, 200);
  EXPECT_EQ(water->reflectionCamera(), nullptr);
}

}  // namespace
