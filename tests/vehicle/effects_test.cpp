// The built-in effects: templates stay dormant while their instances run, the generated sounds load,
// lamp flare brightness and exhaust smoke follow their inputs.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "vehicle/lamp_effects.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/soft_body_wheel.h"
#include "vehicle/vehicle_effects.h"

namespace {

TEST(VehicleEffects, WheelUsesTheTemplatesAndSounds) {
  eng::World world;
  VehicleEffects fx = BuildVehicleEffects(world, std::string(SOFTCAR_SOURCE_DIR) + "/assets/sounds");
  ASSERT_TRUE(fx.crashSound && fx.skidSound && fx.brokeGlassSound);
  for (const auto& s : fx.surfaceSounds) ASSERT_TRUE(s);
  EXPECT_GT(fx.skidSound->length(), 0.5f);
  EXPECT_FALSE(fx.exhaust->activeInHierarchy()) << "templates never run";

  // The wheel holds a pointer to this local rather than a copy, so it has to be set before Init
  // and has to outlive the wheel, which is destroyed further down in this same scope.
  const SoftBodyWheelAssets assets = fx.wheelAssets();
  auto* w = world.CreateObject("car")->AddComponent<SoftBodyWheel>();
  w->assets = &assets;
  w->Init();
  // Index i ties a particle template to the sound of the same surface. Each instance must be
  // active although its template is not, and must start with the template's colour but a zero
  // emission rate, so that a wheel that has touched nothing yet throws up no particles.
  for (int i = 0; i < 4; ++i) {
    eng::ParticleSystem* ps = w->particles(i);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->gameObject()->activeInHierarchy());
    EXPECT_EQ(ps->gameObject()->name(), "wheel_" + std::to_string(i) + "_particles");
    EXPECT_EQ(ps->startColor, fx.surfaceParticles[i]->GetComponent<eng::ParticleSystem>()->startColor);
    EXPECT_EQ(ps->emissionRate, 0);
    EXPECT_EQ(w->surfaceSource(i)->clip, fx.surfaceSounds[i]);
  }
  EXPECT_EQ(w->skidSource()->clip, fx.skidSound);
  EXPECT_TRUE(w->skidSource()->loop);
  EXPECT_EQ(w->markObject()->GetComponent<eng::MeshRenderer>()->sharedMaterial(), fx.skidMaterial);

  world.DestroyImmediate(w->gameObject());
  // The mark is searched for only after the end of the frame, so a removal that is deferred until
  // then counts as well.
  world.EndOfFrame();
  for (auto* g : world.AllObjects()) EXPECT_NE(g->name(), "Mark") << "the mark object goes with the wheel";
}

TEST(VehicleEffects, MissingSoundIsSilentNotFatal) { EXPECT_EQ(LoadSoundFile("/nonexistent/none.wav"), nullptr); }

TEST(VehicleEffects, LampFlareBrightness) {
  struct Case {
    eng::Vec3 camera;
    float expected;
  };
  // The expected values follow intensity over distance times the cosine of the angle off the
  // lamp's axis. For the camera at (2, 0, 2) the distance is the root of 8, so 0.354 * 0.707 gives
  // 0.25. At distance 0 the result has to be 0, because a NaN from the division would fail the
  // comparison.
  const Case cases[] = {
      {{0, 0, 2}, 0.5f},                                   // straight ahead, 2 m
      {{0, 0, 4}, 0.25f},                                  // farther: dimmer
      {{0, 0, -2}, 0},                                     // behind the lamp
      {{2, 0, 2}, 1 / std::sqrt(8.0f) * std::sqrt(0.5f)},  // 45 degrees off
      {{0, 0, 0}, 0},                                      // at the lamp
  };
  for (const Case& c : cases)
    EXPECT_NEAR(lightsSkr::Brightness(1, eng::Vec3(0), eng::Vec3(0, 0, 1), c.camera), c.expected, 1e-5f);
}

TEST(VehicleEffects, ExhaustFollowsEngine) {
  eng::World world;
  auto* engine = world.CreateObject("car")->AddComponent<SoftBodyEngine>();
  eng::GameObject* smoke = MakeExhaustTemplate(world, nullptr);
  auto* g = smoke->GetComponent<glushit>();
  g->SKRengine = engine;
  world.RunUpdate();  // Start takes the system and its colour
  engine->glush = 2;
  engine->realSpeedAbs = 15;
  g->Update();
  auto* ps = smoke->GetComponent<eng::ParticleSystem>();
  EXPECT_FLOAT_EQ(ps->startSize, 1);
  EXPECT_FLOAT_EQ(ps->startSpeed, 0.6f);
  EXPECT_FLOAT_EQ(ps->startColor.a, 0.5f);
  engine->realSpeedAbs = 45;
  g->Update();
  EXPECT_FLOAT_EQ(ps->startColor.a, -0.5f) << "not limited below 0";
}

}  // namespace

namespace {

// The garage shows its car without an engine: its exhaust must stay clear.
TEST(VehicleEffects, ExhaustOfACarWithoutAnEngineEmitsNothing) {
  eng::World world;
  eng::GameObject* smoke = MakeExhaustTemplate(world, nullptr);
  auto* ps = smoke->GetComponent<eng::ParticleSystem>();
  // The system is started first, so the check shows that the update stops running smoke, not
  // merely that nothing had started it. No engine is assigned to the template here.
  ps->Play();
  world.RunUpdate();
  EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
