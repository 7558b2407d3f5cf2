// Mirror cameras, headless: a recording device shows each render into the mirror's texture. They
// render only with mirrors on, in the cabin view, with the mirror in sight; off, the glass is grey.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/game_object.h"
#include "engine/core/quality_settings.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "player/cam_car.h"
#include "player/zarkala.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "tests/support/recording_device.h"
#include "ui/menuoptions.h"

namespace {

// Steps a mirror component by hand and counts the render passes that reach its 32x16 texture. The
// main camera carries the CamCar whose mode decides whether the driver sits in the cabin, and its
// pose decides whether the mirror is in sight. Each test chooses the mirrors option and then calls
// Start itself, after which Frames raises the frame counter and calls LateUpdate directly. The
// option and the carLoaded pointer are static, so TearDown resets them before the flag they refer
// to goes away.
class Mirror : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::Time::Reset();
    SoftBodyShaderSpringsController::carLoaded = &loaded;
    eng::GameObject* main = world.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<eng::Camera>();
    main->transform()->SetPosition({0.4f, 1.2f, -0.2f});  // looking along +Z
    camCar = main->AddComponent<CamCar>();
    eng::GameObject* m = world.CreateObject("mirror");
    m->transform()->SetPosition({0.9f, 1.0f, 0.8f});
    auto* cam = m->AddComponent<eng::Camera>();
    texture = std::make_shared<eng::RenderTexture>(32, 16);
    cam->targetTexture = texture;
    mirror = m->AddComponent<zarkala>();
  }
  void TearDown() override {
    SoftBodyShaderSpringsController::carLoaded = nullptr;
    menuoptions::mirrors = 0;
  }
  void Cabin() {
    while (camCar->CameraMode() != CamCar::kCabinMode) camCar->ChangeCameraMode();
  }
  // Runs `n` frames; returns the passes into the mirror's texture.
  std::vector<eng::RenderPass> Frames(int n) {
    // Earlier passes are dropped, so the grey fill made by Start is not counted among the frames.
    rec.device.passes.clear();
    for (int i = 0; i < n; ++i) {
      // Counted up before the call: starting from 0, the first LateUpdate sees frame 1.
      ++eng::Time::frameCount;
      mirror->LateUpdate();
    }
    return rec.device.Into(texture.get());
  }

  // Declared first and so destroyed last, which keeps the recording device in place while the
  // world and texture are torn down.
  RecordingDeviceScope rec;
  eng::World world;
  std::atomic<bool> loaded{true};
  CamCar* camCar = nullptr;
  zarkala* mirror = nullptr;
  std::shared_ptr<eng::RenderTexture> texture;
};

TEST_F(Mirror, OffFillsTheGlassGreyOnceAndNeverRenders) {
  menuoptions::mirrors = 0;
  Cabin();
  mirror->Start();
  const auto grey = rec.device.Into(texture.get());
  ASSERT_EQ(grey.size(), 1u);
  EXPECT_TRUE(grey[0].clearColor);
  EXPECT_FLOAT_EQ(grey[0].clear.r, 0.5f);
  EXPECT_FLOAT_EQ(grey[0].clear.g, 0.5f);
  EXPECT_FLOAT_EQ(grey[0].clear.b, 0.5f);
  // With mirrors on, an unloaded car allows one early render; with mirrors off even that one must
  // not happen.
  loaded = false;
  EXPECT_TRUE(Frames(3).empty());
  loaded = true;
  EXPECT_TRUE(Frames(10).empty());
  EXPECT_EQ(mirror->renders, 0);
  EXPECT_FALSE(mirror->thiscam->enabled()) << "renders on request only";
}

TEST_F(Mirror, OnRendersInTheCabinViewOnlyWhileTheMirrorIsInSight) {
  menuoptions::mirrors = 1;
  mirror->renderFrameNumber = 1;
  mirror->Start();
  EXPECT_TRUE(rec.device.Into(texture.get()).empty());
  loaded = false;
  EXPECT_EQ(Frames(5).size(), 1u) << "once before the first car is ready";
  loaded = true;
  EXPECT_TRUE(Frames(5).empty()) << "chase view";
  Cabin();
  // Frames 1 to 6 follow. Halved as integers, 2 and 3 give 1 while 4 gives 2, so frames 4, 5 and 6
  // render.
  eng::Time::frameCount = 0;
  EXPECT_EQ(Frames(6).size(), 3u) << "from frame 4 on (half the frame number above 1)";
  // The main camera is at z = -0.2 looking along +Z, so z = -2 lies behind it.
  mirror->transform()->SetPosition({0.9f, 1.0f, -2.0f});  // behind the driver's eyes
  EXPECT_TRUE(Frames(5).empty());
}

TEST_F(Mirror, RendersWithoutShadowsAndWithCoarseDetailThenRestores) {
  menuoptions::mirrors = 1;
  mirror->Start();
  // Neither -1 is an expected value, so the checks also fail if the callback does not run.
  int shadowsDuring = -1;
  float lodDuring = -1;
  // The lowered settings exist only while the mirror renders, so they have to be sampled from
  // inside the render.
  mirror->thiscam->onPreRender = [&] {
    shadowsDuring = eng::QualitySettings::Current().shadowQuality;
    lodDuring = eng::QualitySettings::Current().lodBias;
  };
  // This level has shadows, as the assertion confirms, so a value of 0 during the render is a real
  // change.
  eng::QualitySettings::SetQualityLevel(5);
  const eng::QualitySettings before = eng::QualitySettings::Current();
  ASSERT_GT(before.shadowQuality, 0);
  mirror->RenderMirror();
  EXPECT_EQ(shadowsDuring, 0);
  EXPECT_FLOAT_EQ(lodDuring, 0.5f);
  EXPECT_EQ(eng::QualitySettings::Current().shadowQuality, before.shadowQuality);
  EXPECT_FLOAT_EQ(eng::QualitySettings::Current().lodBias, before.lodBias);
  eng::QualitySettings::SetQualityLevel(2);
}

}  // namespace
