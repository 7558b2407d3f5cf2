// Reflections and mirrors on the GL device: the example car's paint shows the sky the reflection probe
// rendered, and a mirror camera in the cabin view shows what lies behind it, not what lies ahead.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "environment/render_cubemap_reflection.h"
#include "example_car.h"
#include "gl_scene.h"
#include "player/cam_car.h"
#include "player/zarkala.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "ui/menuoptions.h"

using namespace eng;

namespace {

// All six faces share one plain texture, so a reflection has the same colour whichever way the
// surface points.
MaterialPtr SolidSky(const Color& c) {
  auto face = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) face->SetPixel(x, y, c);
  face->Apply();
  auto sky = std::make_shared<Material>("Mobile/Skybox");
  for (const char* p : {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"}) sky->SetTexture(p, face);
  return sky;
}

// Mean colour of the pixels that are not the black background.
Color MeanCovered(const std::vector<Color32>& px, int* covered) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (const Color32& p : px) {
    // Drops nearly black pixels as well: (2, 2, 1) sums to 5 and is skipped, while (2, 2, 2) sums
    // to 6 and counts.
    if (p.r + p.g + p.b < 6) continue;
    r += p.r, g += p.g, b += p.b;
    ++n;
  }
  *covered = n;
  // With no pixel counted the result is black, which avoids dividing by zero.
  return n ? Color(float(r / n / 255), float(g / n / 255), float(b / n / 255), 1) : Color::Black();
}

class ReflectionsGl : public GlScene {
 protected:
  // The size is set first because GlScene::SetUp creates the render target from it.
  void SetUp() override {
    width = 160;
    height = 120;
    GlScene::SetUp();
    Time::Reset();
  }
  // Clears the static state these tests set. carLoaded points at a local variable of the mirror
  // test, which no longer exists by the time the next test starts, and the shared cube texture is
  // released while the device is still installed.
  void TearDown() override {
    GlScene::TearDown();
    SoftBodyShaderSpringsController::carLoaded = nullptr;
    RenderCubemapReflection::rtex.reset();
  }
};

TEST_F(ReflectionsGl, CarPaintReflectsTheSkyColour) {
  ExampleCar car = LoadExampleCarBody(world);
  ASSERT_TRUE(car.error.empty()) << car.error;
  // Publishes the frame undeformed, so the body shaders draw the car in its rest shape.
  PublishFrame(car.restPositions, car.restPositions);
  // Black paint and no light: whatever colour the car shows comes from the reflection.
  RenderSettings::ambientLight = Color::Black();
  RenderSettings::skyLightIntensity = 0;
  for (const MaterialPtr& m : car.materials) m->SetColor(Color::Black());
  for (const ExampleCarPart& part : car.parts)
    for (SoftBodyMesh* m : part.meshes) m->gameObject()->AddComponent<RenderCubemapReflectionObject>()->Init();

  GameObject* probeObj = world.CreateObject("probe");
  probeObj->transform()->SetPosition({0, 1, 0});
  auto* probe = probeObj->AddComponent<RenderCubemapReflection>();
  // Both loading conditions report true at once, since no map or car loader runs here.
  probe->mapLoaded = probe->carLoaded = [] { return true; };
  menuoptions::reflect = 0;  // sky only
  AimCamera({1.2f, 4.5f, 2.0f}, {0, 0.9f, 0});

  struct Case {
    const char* sky;
    Color colour;
    int strongest;  // channel
  } cases[] = {{"blue", Color(0.1f, 0.3f, 1.0f, 1), 2}, {"orange", Color(1.0f, 0.45f, 0.05f, 1), 0}};
  for (const Case& c : cases) {
    RenderSettings::skybox = SolidSky(c.colour);
    // Both fields are put back for each sky. Otherwise the second case could still show the cube
    // rendered for the first.
    probe->qualit = -1;  // a fresh cube for the new sky
    probe->_isWasFirstUpdate = false;
    probe->LateUpdate();
    // Runs after LateUpdate so that the objects registered above get the cube of the current sky
    // before the picture is taken.
    RenderCubemapReflection::UpdateCubemapOnAllObjects();
    int covered = 0;
    const Color mean = MeanCovered(Render(), &covered);
    // A tenth of 160 x 120 is 1920 pixels. Without this check, a mean taken from a few stray
    // pixels could pass.
    EXPECT_GT(covered, width * height / 10) << c.sky << ": the car should show in the view";
    const float ch[3] = {mean.r, mean.g, mean.b};
    // Compares channels with each other, not with fixed values, because the reflection strength
    // scales them together. The skies leave room for the factor 1.5: blue leads its next channel
    // by 1.0 to 0.3, orange by 1.0 to 0.45.
    for (int k = 0; k < 3; ++k)
      if (k != c.strongest) EXPECT_GT(ch[c.strongest], 1.5f * ch[k]) << c.sky << " channel " << k;
  }
}

TEST_F(ReflectionsGl, CabinMirrorShowsWhatIsBehindTheCar) {
  // Unlit boxes keep their exact colour whatever the lighting, so a pixel tells directly which box
  // is seen.
  auto box = [&](const Color& c, const Vec3& at) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    GameObject* go = AddMeshObject(CreatePrimitiveMesh(PrimitiveType::Cube), m, "box");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(Vec3(6));
  };
  box(Color::Red(), {0, 1, -12});   // behind
  box(Color::Green(), {0, 1, 12});  // ahead

  GameObject* mainObj = world.CreateObject("Main Camera");
  mainObj->SetTag("MainCamera");
  mainObj->AddComponent<Camera>();
  // The main camera keeps its default rotation and sits in cabin mode, the view in which the
  // mirror is expected to draw.
  mainObj->transform()->SetPosition({0.4f, 1.2f, -0.2f});
  auto* camCar = mainObj->AddComponent<CamCar>();
  while (camCar->CameraMode() != CamCar::kCabinMode) camCar->ChangeCameraMode();

  GameObject* mirrorObj = world.CreateObject("mirror");
  mirrorObj->transform()->SetPosition({0.9f, 1.0f, 0.8f});
  // Turns the mirror camera to look along -Z, towards the red box and away from the green one.
  mirrorObj->transform()->SetRotation(LookRotation(Vec3(0, 0, -1), Vec3(0, 1, 0)));
  auto* mirrorCam = mirrorObj->AddComponent<Camera>();
  mirrorCam->clearFlags = CameraClearFlags::SolidColor;
  mirrorCam->backgroundColor = Color::Black();
  // A target of its own keeps the mirror's picture apart from the fixture's render target.
  auto picture = std::make_shared<RenderTexture>(32, 16);
  mirrorCam->targetTexture = picture;
  auto* mirror = mirrorObj->AddComponent<zarkala>();

  // Only the address is stored in the static pointer, so this variable has to outlive the mirror
  // calls below; TearDown then clears the pointer.
  std::atomic<bool> loaded{true};
  SoftBodyShaderSpringsController::carLoaded = &loaded;
  menuoptions::mirrors = 1;
  Time::frameCount = 10;
  mirror->Start();
  mirror->LateUpdate();
  // One LateUpdate must give exactly one render. This also ensures that the pixels read next come
  // from a drawn picture.
  ASSERT_EQ(mirror->renders, 1);
  ASSERT_TRUE(device_->ReadPixels(*picture));
  // Row 8, column 16 of the 32 x 16 picture, which is index 272 in the middle.
  const Color32 centre = picture->readback[8 * 32 + 16];
  // The green box ahead would fail both limits, and an empty black picture would fail the one on
  // red. The casts print the channels as numbers.
  EXPECT_GT(centre.r, 200) << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
  EXPECT_LT(centre.g, 40);
}

}  // namespace
