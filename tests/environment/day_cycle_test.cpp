// The day and night clocks and the sky helpers, headless: GameTime's day length, transition search and
// blending across midnight, its initial state; Times' dawn; the disc size and glow curves; the sky
// camera's fog and ambient switch; discs measured from a sky centre that follows the camera.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_settings.h"
#include "environment/game_time.h"
#include "environment/sky_helpers.h"
#include "environment/times.h"

namespace {

// The ambient colour is grey, so checking its red channel is enough to follow a blend.
TimeOfDayTransition Transition(float start, float hours, float ambient, float fogDensity = 0) {
  TimeOfDayTransition t;
  t.startHour = start;
  t.durationInHours = hours;
  t.target.ambientLight = eng::Color(ambient, ambient, ambient, 1);
  t.target.fogDensity = fogDensity;
  return t;
}

class DayCycle : public ::testing::Test {
 protected:
  // The world must be current before the clock runs. One test calls this again by hand to get a
  // new sun and clock in the same world, which redirects the pointers below.
  void SetUp() override {
    eng::RenderSettings::Reset();
    eng::World::SetCurrent(&world);
    sun = world.CreateObject("Sun");
    light = sun->AddComponent<eng::Light>();
    clock = world.CreateObject("Clock")->AddComponent<GameTime>();
    clock->sun = sun;
  }
  // The frame time is global and would otherwise leak into the next test.
  void TearDown() override { eng::Time::deltaTime = 0; }
  // Runs the clock for `seconds` of real time in frames of `dt`.
  void Run(float seconds, float dt = 0.5f) {
    eng::Time::deltaTime = dt;
    // The small margin keeps rounding in t from adding a frame: 30 s in steps of 0.5 is 60
    // updates.
    for (float t = 0; t < seconds - 1e-4f; t += dt) clock->Update();
  }
  float Ambient() const { return eng::RenderSettings::ambientLight.r; }

  eng::World world;
  eng::GameObject* sun = nullptr;
  eng::Light* light = nullptr;
  GameTime* clock = nullptr;
};

TEST_F(DayCycle, OneMinuteDayCountsDaysEverySixtySeconds) {
  // 0.001 hours is 3.6 game seconds, so the blend is over almost at once and does not disturb the
  // count.
  clock->timeOfDayTransitions = {Transition(0, 0.001f, 0.2f)};
  clock->timeInHours = 0;
  clock->dayCycleInMinutes = 1;
  clock->Start();
  Run(30);
  // With a one-minute day a real second is 86400 / 60 = 1440 game seconds, so 30 s give 43200,
  // which is noon.
  EXPECT_EQ(clock->GetSeconds(), 43200);
  EXPECT_NEAR(clock->timeInHours, 12, 1e-3f);
  Run(30);
  EXPECT_EQ(clock->GetDaysPassed(), 1);
  Run(60);
  EXPECT_EQ(clock->GetDaysPassed(), 2);
  // One frame is 720 game seconds, so a value under 10 shows the clock sitting right at midnight,
  // with only rounding left over.
  EXPECT_LT(clock->GetSeconds(), 10);
  // The clock's object turns once per game day about x: at 06:00, a quarter turn.
  Run(15);
  EXPECT_NEAR(eng::EulerAngles(clock->transform()->rotation()).x, 90, 0.5f);
}

TEST_F(DayCycle, LateTransitionIsFoundBeforeMidnightAndBlendsPastIt) {
  clock->timeOfDayTransitions = {Transition(0, 0.01f, 0.0f), Transition(22, 4, 1.0f)};
  clock->dayCycleInMinutes = 24;  // one game hour per real minute
  struct Case {
    float startHour;
    bool found;
  };
  for (const Case c : {Case{1.0f, false}, Case{21.5f, false}, Case{23.0f, true}}) {
    // Each case needs a clock without history. SetUp replaces it, so the transitions and day
    // length have to be set again.
    SetUp();
    clock->timeOfDayTransitions = {Transition(0, 0.01f, 0.0f), Transition(22, 4, 1.0f)};
    clock->dayCycleInMinutes = 24;
    clock->timeInHours = c.startHour;
    clock->Start();
    // A one-second frame is one game minute here, longer than the first transition's 0.01 hours
    // (36 game seconds). The two frames add only two minutes, so 21:30 is still short of 22:00.
    Run(1, 1);  // the initial state's own blend is long over: it ends
    Run(1, 1);
    const TimeOfDayTransition* t = clock->currentTransition();
    EXPECT_EQ(t != nullptr && t->startHour == 22, c.found) << c.startHour;
  }
  // Started at 23:00 the blend runs on past midnight: at 01:00 three quarters, done at 02:00.
  Run(120 - 2, 1);
  // This is still the clock of the last case, with 2 of the 120 minutes spent in the loop. 01:00
  // counts as hour 25 for a blend that began at 22, so it stands at (25 - 22) / 4 = 0.75.
  EXPECT_NEAR(clock->timeInHours, 1, 0.01f);
  ASSERT_NE(clock->currentTransition(), nullptr);
  EXPECT_NEAR(Ambient(), 0.75f, 0.02f);
  // Seventy more minutes lead to 02:10, past the end at 02:00, where the target must hold exactly.
  Run(70, 1);
  EXPECT_EQ(clock->currentTransition(), nullptr);
  EXPECT_NEAR(Ambient(), 1.0f, 1e-4f);
}

TEST_F(DayCycle, InitialStateOutsideTheListAppliesTheFirst) {
  // With two transitions the valid indices are 0 and 1, so these are below the range, one past its
  // end and far outside.
  for (int index : {-1, 2, 99}) {
    clock->timeOfDayTransitions = {Transition(6, 1, 0.3f, 0.02f), Transition(18, 1, 0.7f)};
    clock->InitialStateIndex = index;
    clock->Start();
    // Start alone applies the state; no Update has run.
    EXPECT_NEAR(Ambient(), 0.3f, 1e-6f) << index;
    EXPECT_TRUE(eng::RenderSettings::fog) << "a non-zero density turns the fog on";
    EXPECT_FLOAT_EQ(eng::RenderSettings::fogDensity, 0.02f);
  }
  // The index is still 99 from the loop, so the first entry is used again. Fog was on until now,
  // so the check shows that zero density switches it off.
  clock->timeOfDayTransitions = {Transition(6, 1, 0.3f, 0.0f)};
  clock->Start();
  EXPECT_FALSE(eng::RenderSettings::fog);
}

TEST_F(DayCycle, CameraBackgroundFollowsTheSun) {
  clock->timeOfDayTransitions = {Transition(0, 0.001f, 0.2f)};
  clock->timeOfDayTransitions[0].target.sunColor = eng::Color(1, 0.5f, 0.25f, 1);
  clock->timeOfDayTransitions[0].target.sunIntensity = 0.5f;
  auto* cam = world.CreateObject("cam")->AddComponent<eng::Camera>();
  clock->playerCamera = cam;
  clock->Start();
  Run(0.1f, 0.1f);
  // The background is the sun colour times its intensity, alpha included: 0.5 * 0.5 = 0.25 for
  // green and 1 * 0.5 for alpha.
  EXPECT_NEAR(cam->backgroundColor.g, 0.25f, 1e-5f);
  EXPECT_NEAR(cam->backgroundColor.a, 0.5f, 1e-5f);
}

TEST(TimesClock, DawnAndDusk) {
  // A blend of 1 is full night and 0 full day. The values fit two-hour ramps from 3 to 5 and from
  // 19 to 21: 4:30 gives (5 - 4.5) / 2 = 0.25 and 20:30 gives (20.5 - 19) / 2 = 0.75.
  struct Case {
    int h;
    float s;
    bool shown;
    float blend;
  } cases[] = {{2, 0, false, 1}, {3, 0, false, 1}, {4, 30, true, 0.25f}, {12, 0, true, 0},
               {19, 30, true, 0.25f}, {20, 30, false, 0.75f}, {22, 0, false, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Times::SunShown(c.h), c.shown) << c.h;
    EXPECT_NEAR(Times::SkyBlend(c.h, c.s), c.blend, 1e-5f) << c.h << ":" << c.s;
  }
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::GameObject* sun = world.CreateObject("Sun");
  auto* light = sun->AddComponent<eng::Light>();
  Times* times = world.CreateObject("Times")->AddComponent<Times>();
  times->sun = sun;
  times->skymat = std::make_shared<eng::Material>("Mobile/Skybox");
  times->H = 4;
  // The half-second frame brings S to 30, so the update lands on 4:30, the 0.25 row of the table
  // above.
  times->S = 29.5f;
  eng::Time::deltaTime = 0.5f;
  times->Update();
  EXPECT_NEAR(light->intensity, 0.5f, 1e-5f);
  EXPECT_NEAR(times->skymat->GetFloat("_Blend"), 0.25f, 1e-5f);
  EXPECT_NEAR(eng::EulerAngles(sun->transform()->localRotation()).x, 5, 1e-3f);
  // A minute wraps into the next hour; 23 wraps to 0.
  times->H = 23;
  times->S = 59.75f;
  times->Update();
  EXPECT_EQ(times->H, 0);
  EXPECT_FALSE(sun->activeSelf());
  eng::Time::deltaTime = 0;
}

TEST(SkyHelpers, DiscSizeAndGlowByHeight) {
  // Size grows linearly from 45 to 90 degrees: 67.5 is halfway, hence 15 between 10 and 20. The
  // glow there is a quarter of its 0.25 peak, as the square of one half gives. Beyond 90 both stay
  // at their maximum.
  struct Case {
    float angle, size, alpha;
  } cases[] = {{0, 10, 0}, {44, 10, 0}, {67.5f, 15, 0.25f * 0.25f}, {90, 20, 0.25f}, {120, 20, 0.25f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(SizeController::SizeAt(c.angle, 10, 20), c.size, 1e-4f) << c.angle;
    EXPECT_NEAR(SkyGlowController::AlphaAt(c.angle, 30), c.alpha, 1e-4f) << c.angle;
  }
  EXPECT_EQ(SkyGlowController::AlphaAt(80, 0), 0.0f);
  EXPECT_NEAR(AngleFromZenith({0, 1, 1}), 45, 1e-4f);
}

// A sky that follows the camera: the disc's height is taken from the sky's centre, so driving away
// from the world origin does not swell a sun that stands overhead.
TEST(SkyHelpers, DiscHeightIsMeasuredFromTheSkyCentre) {
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::GameObject* centre = world.CreateObject("Sky");
  centre->transform()->SetPosition({400, 0, 400});
  auto* disc = world.CreateObject("Disc", centre->transform())->AddComponent<SizeController>();
  struct Case {
    eng::Vec3 offset;
    float size;
  } cases[] = {{{0, 100, 0}, 10}, {{100, 0, 0}, 20}, {{0, 100, -100}, 10}};
  // Seen from the centre the offsets stand at 0, 90 and 45 degrees from the zenith; 45 is where
  // growth begins, so the size is still 10.
  for (const Case& c : cases) {
    disc->transform()->SetLocalPosition(c.offset);
    disc->centre = centre;
    disc->Update();
    EXPECT_NEAR(disc->transform()->localScale().x, c.size, 1e-3f);
  }
  disc->centre = {};
  // The disc is now at (400, 100, 400) in the world. From the origin that is about 80 degrees off
  // the zenith, which gives a size near 17.8.
  disc->transform()->SetLocalPosition({0, 100, 0});
  disc->Update();
  EXPECT_GT(disc->transform()->localScale().x, 15) << "without a centre the origin is the sky's centre";
}

TEST(SkyHelpers, SkyCameraRendersWithoutFogInFullAmbient) {
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::RenderSettings::Reset();
  eng::RenderSettings::fog = true;
  eng::RenderSettings::ambientLight = eng::Color(0.1f, 0.2f, 0.3f, 1);
  eng::GameObject* go = world.CreateObject("SkyCamera");
  auto* cam = go->AddComponent<eng::Camera>();
  go->AddComponent<SkyCameraController>()->Start();
  bool fogWhile = true;
  float ambientWhile = 0;
  // Start has put its own hook here. It is kept and called first, so the values are sampled after
  // it has changed the settings; replacing it outright would drop the change under test.
  auto pre = cam->onPreRender;
  cam->onPreRender = [&] {
    pre();
    fogWhile = eng::RenderSettings::fog;
    ambientWhile = eng::RenderSettings::ambientLight.g;
  };
  eng::RenderPipeline::RenderCamera(*cam);
  EXPECT_FALSE(fogWhile);
  EXPECT_EQ(ambientWhile, 1.0f);
  // The settings are shared by all cameras, so the old fog and ambient must be back once this one
  // has rendered.
  EXPECT_TRUE(eng::RenderSettings::fog);
  EXPECT_FLOAT_EQ(eng::RenderSettings::ambientLight.g, 0.2f);
}

}  // namespace
