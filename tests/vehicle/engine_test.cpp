// SoftBodyEngine: gearbox rules, shift pause, torque curve, brakes with hold, driven-wheel speed,
// refuelling and arcade steering, each on a bare engine whose speed the test sets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "player/control.h"
#include "ui/menuoptions.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/soft_body_wheel.h"

namespace {

// Length of one physics update in seconds, which turns step counts into times: 50 steps are one
// second.
constexpr float kDt = 0.02f;

// Every test gets its own world and engine, but the menu options and the mod log are static and
// outlive a test, so SetUp resets them. The test that counts log lines depends on the cleared log.
struct EngineTest : ::testing::Test {
  eng::World world;
  SoftBodyEngine* e = nullptr;
  void SetUp() override {
    menuoptions::gear = 0;
    menuoptions::rulen = 0;
    ModLog::Clear();
    e = world.CreateObject("car")->AddComponent<SoftBodyEngine>();
    e->Init();
  }
  // The speed is imposed again before each update, so the torque the engine produces never changes
  // it and a test can hold any speed for n steps.
  void Step(float kmh, int n = 1) {
    for (int i = 0; i < n; ++i) {
      e->SetRealSpeed(kmh);
      e->Drive(kDt);
    }
  }
};

TEST_F(EngineTest, AutomaticGearboxRules) {
  struct Case {
    const char* what;
    int gear;
    float ver, kmh;
    int expected;
  };
  // Gears are numbered from reverse at 0, with neutral at 1 and the first forward gear at 2.
  const Case cases[] = {
      {"neutral, throttle: first forward gear at once", 1, 1, 0, 2},
      {"neutral, brake pedal: reverse", 1, -1, 0, 0},
      {"first gear, pedal released at standstill: neutral", 2, 0, 0, 1},
      {"first gear, pedal released while rolling: stays", 2, 0, 3, 2},
      {"reverse at standstill, no pedal: neutral", 0, 0, 0, 1},
      {"reverse while rolling back: stays", 0, 0, -3, 0},
      {"reverse at standstill, brake pedal held: stays", 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one engine, so both gear fields are overwritten to keep a case from
    // inheriting the gear the previous one ended in.
    e->gear = e->lastgear = c.gear;
    e->Ver = c.ver;
    e->Sp = false;
    Step(c.kmh);
    EXPECT_EQ(e->gear, c.expected);
  }
}

TEST_F(EngineTest, HandbrakeKeepsNeutral) {
  // Same input as the first case of the gearbox table, which ends in gear 2; only the handbrake
  // differs.
  e->Ver = 1;
  e->Sp = true;
  Step(0);
  EXPECT_EQ(e->gear, 1);
}

TEST_F(EngineTest, ShiftFromNeutralStartsNoPauseButUpshiftDoes) {
  e->Ver = 1;
  Step(0);
  ASSERT_EQ(e->gear, 2);
  EXPECT_FALSE(e->perekl);

  // Fast enough for the up-shift out of gear 2 (ratio 3.6): 4250 * 0.9 / 162 = 23.6 km/h.
  e->obor1 = 5000;
  Step(30);
  ASSERT_EQ(e->gear, 3);
  EXPECT_TRUE(e->perekl);
  // The pause must still hold 23 steps (0.46 s) after the shift and be over after 26 (0.52 s). The
  // three steps in between leave room for rounding when 0.02 s is summed up.
  for (int i = 0; i < 23; ++i) {
    Step(30);
    ASSERT_TRUE(e->perekl) << "step " << i;
    ASSERT_EQ(e->mottorq, 0) << "no drive during the pause";
  }
  Step(30, 3);
  EXPECT_FALSE(e->perekl);
  EXPECT_GT(e->mottorq, 0);
  EXPECT_EQ(e->gear, 3);
}

TEST_F(EngineTest, TorqueCurveOfTheDefaultEngine) {
  e->gear = 1;  // neutral ratio 0: the factor is the multiplier times 2
  // The factor is the multiplier times the gear ratio plus 2. At 4250 rpm the multiplier is 1,
  // giving 2 in neutral and 3.6 + 2 = 5.6 in gear 2. At 6000 it is negative, and it is 0 for revs
  // below zero.
  const std::pair<float, float> curve[] = {{4250, 1}, {5000, 0.5f}, {6000, -0.5f}, {10000, 0}, {12000, 0}, {-1, 0}};
  for (auto [rpm, mult] : curve) EXPECT_FLOAT_EQ(e->GetMomentFromRPM(rpm), mult * 2) << rpm;
  e->gear = 2;
  EXPECT_FLOAT_EQ(e->GetMomentFromRPM(4250), 3.6f + 2);
}

TEST_F(EngineTest, HoldBrakeAtStandstillRampsFromHalf) {
  e->Ver = 0;
  Step(0);
  EXPECT_FLOAT_EQ(e->brktorq, e->brk * 0.5f);
  EXPECT_EQ(e->mottorq, 0);
  EXPECT_FALSE(e->stopsign) << "the hold is not a pedal brake";
  Step(0);
  EXPECT_FLOAT_EQ(e->brktorq, e->brk * 0.5f + 300 * kDt);
  // The hold grows by 300 * 0.02 = 6 per step and is capped at brk. With the step above that makes
  // 21 steps, or 126, so this check works only while half of brk is no more than that.
  Step(0, 20);
  EXPECT_FLOAT_EQ(e->brktorq, e->brk);
  e->Ver = 1;
  Step(20);
  EXPECT_EQ(e->brktorq, 0);
}

TEST_F(EngineTest, PedalBrakeWhileRollingLightsTheBrakeLamp) {
  e->gear = e->lastgear = 3;
  e->Ver = -1;
  Step(40);
  EXPECT_TRUE(e->stopsign);
  EXPECT_EQ(e->Brakeonoff, 1);
  EXPECT_GT(e->brktorq, 0);
  EXPECT_EQ(e->mottorq, 0);
}

TEST_F(EngineTest, DrivenWheelSpeedAndCarWithoutDrivenWheels) {
  auto* w1 = world.CreateObject("w1")->AddComponent<SoftBodyWheel>();
  auto* w2 = world.CreateObject("w2")->AddComponent<SoftBodyWheel>();
  auto* w3 = world.CreateObject("w3")->AddComponent<SoftBodyWheel>();
  w1->MotorForce = 1, w1->Speed = 10;
  w2->MotorForce = -1, w2->Speed = -20;  // mounted the other way round
  w3->MotorForce = 0, w3->Speed = 99;    // not driven
  e->wheelsArray = {w1, w2, w3};
  Step(0);
  // The driven wheels count with 10 and 20 once the mounting direction is undone, and their mean
  // is 15. The 99 of the undriven wheel enters neither the sum nor the count.
  EXPECT_FLOAT_EQ(e->srspd, 15);
  EXPECT_EQ(e->nbsprivwhs, 2);

  // With no driven wheel the mean would divide by zero, and a NaN would spread into revs and
  // torque. Running 50 steps also shows that the message is not repeated on every update.
  e->wheelsArray = {w3};
  e->Ver = 1;
  Step(0, 50);
  EXPECT_EQ(e->srspd, 0);
  EXPECT_TRUE(std::isfinite(e->obor1));
  EXPECT_TRUE(std::isfinite(e->mottorq));
  const std::string log = ModLog::Text();
  const std::string line = "no driven wheels";
  ASSERT_NE(log.find(line), std::string::npos);
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
}

TEST_F(EngineTest, RefuellingFillsChargesAndStopsWhenMoving) {
  float paid = 0;
  // The callback is static and captures a local by reference, so it is cleared at the end of the
  // test. Only EXPECT checks are used here, since a failing ASSERT would return before that.
  SoftBodyEngine::PayForFuel = [&](float amount) { paid += amount; };
  // The engine is off and its revs are zero, so no consumption offsets the fuel being added.
  e->engwork = false;
  e->obor1 = 0;
  e->kolvobnz = 10;
  e->zapravl = true;
  Step(0, 50);  // one second
  EXPECT_NEAR(e->kolvobnz, 10 + SoftBodyEngine::SpeedZapravki, 1e-3);
  EXPECT_NEAR(paid, SoftBodyEngine::SpeedZapravki * SoftBodyEngine::StoimBenzLitr, 1e-2);
  EXPECT_TRUE(e->zapravl);
  // A car at rest jitters a little; only a speed that rounds away from 0 km/h is moving.
  for (float resting : {0.03f, -0.2f, 0.5f, -0.5f}) {
    // A speed of exactly 0.5 still counts as rest, so halves must round to the even 0; std::round
    // would give 1 and end the refuelling.
    Step(resting);
    EXPECT_TRUE(e->zapravl) << resting << " km/h";
  }
  Step(0.6f);
  EXPECT_FALSE(e->zapravl) << "moving ends refuelling at once";
  const float level = e->kolvobnz;
  Step(0, 10);
  EXPECT_FLOAT_EQ(e->kolvobnz, level);

  // One step adds more than the missing 0.01, so the level has to be cut off at maxbnz.
  e->kolvobnz = e->maxbnz - 0.01f;
  e->zapravl = true;
  Step(0);
  EXPECT_FLOAT_EQ(e->kolvobnz, e->maxbnz);
  EXPECT_FALSE(e->zapravl) << "a full tank ends refuelling";
  SoftBodyEngine::PayForFuel = nullptr;
}

TEST_F(EngineTest, EmptyTankStopsTheEngineAndStartNeedsFuel) {
  e->SKRaudiosource = world.CreateObject("sound")->AddComponent<eng::AudioSource>();
  // Just above zero, so that a single step uses up more than is left and the level must stop at
  // exactly 0 instead of going negative.
  e->kolvobnz = 0.0000001f;
  e->obor1 = 3000;
  Step(0);
  EXPECT_FALSE(e->engwork);
  EXPECT_EQ(e->kolvobnz, 0);
  EXPECT_FALSE(e->SKRaudiosource->mute) << "still spinning down";
  Step(0, 100);
  EXPECT_TRUE(e->SKRaudiosource->mute) << "a stopped engine makes no sound";
  e->EngStart();
  EXPECT_FALSE(e->engwork);
  e->ResetValuesAfterRespawn();
  EXPECT_TRUE(e->engwork);
  EXPECT_EQ(e->kolvobnz, e->maxbnz);
  EXPECT_EQ(e->gear, 1);
}

TEST_F(EngineTest, ArcadeSteeringNarrowsWithSpeed) {
  e->Hor = 1;
  // Both speeds expect the same angle, so the narrowing has reached its limit of 0.33 of full lock
  // by 70 km/h and goes no further at 120.
  for (float kmh : {70.0f, 120.0f}) {
    e->strangl = 0;
    e->SetRealSpeed(kmh);
    for (int i = 0; i < 100; ++i) e->WorkSteering(kDt);
    EXPECT_FLOAT_EQ(e->strangl, 0.33f * e->str) << kmh;
  }
  e->SetRealSpeed(0);
  for (int i = 0; i < 100; ++i) e->WorkSteering(kDt);
  EXPECT_FLOAT_EQ(e->strangl, e->str);
  e->Hor = 0;
  e->WorkSteering(kDt);
  // Letting go does not snap the wheels straight: one step takes off only arcadeSteeringSpeed *
  // 0.02.
  EXPECT_FLOAT_EQ(e->strangl, e->str - e->arcadeSteeringSpeed * kDt);
}

TEST_F(EngineTest, ReverseDrivesWithBrakePedalInAutomaticAndThrottleInManual) {
  struct Case {
    const char* what;
    bool automatic;
    float ver;
    bool braking;
  };
  const Case cases[] = {
      {"automatic, brake pedal held in reverse at standstill", true, -1, false},
      {"manual, throttle in reverse", false, 1, false},
      {"manual, brake pedal", false, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e->autogear = c.automatic;
    // The three cases reuse one engine, so gear, shift pause and brake state are put back before
    // each.
    e->gear = e->lastgear = 0;
    e->perekl = false;
    e->Brakeonoff = 0;
    e->brktorq = 0;
    e->obor1 = 2000;
    e->Ver = c.ver;
    Step(-3);  // rolling back slowly: no hold
    EXPECT_EQ(e->gear, 0);
    EXPECT_EQ(e->stopsign, c.braking);
    if (c.braking)
      EXPECT_EQ(e->mottorq, 0);
    else
      EXPECT_LT(e->mottorq, 0) << "drive torque backwards";
    EXPECT_EQ(e->zadsign, true) << "reverse lamp";
  }
}

TEST_F(EngineTest, ManualGearRequestsStopAtTheEnds) {
  e->autogear = false;
  e->isUnderControl = true;
  const int top = e->topGear();
  // A request is used up by the update that reads it, so it is raised anew in every round. Ten
  // rounds go past both ends only while topGear is below 10.
  for (int i = 0; i < 10; ++i) {
    control::GearUp = true;
    Step(0);
    EXPECT_FALSE(control::GearUp);
  }
  EXPECT_EQ(e->gear, top);
  for (int i = 0; i < 10; ++i) {
    control::GearDown = true;
    Step(0);
  }
  EXPECT_EQ(e->gear, 0);
  e->isUnderControl = false;
}

TEST_F(EngineTest, ForceSteeringCentresFasterAtSpeed) {
  menuoptions::rulen = 1;
  auto centreAfter = [&](float kmh) {
    // Each call starts from the same angle and runs 0.1 s, so the two results differ by speed
    // alone.
    e->strangl = 20;
    e->Hor = 0;
    e->SetRealSpeed(kmh);
    for (int i = 0; i < 5; ++i) e->WorkSteering(kDt);
    return e->strangl;
  };
  const float slow = centreAfter(10), fast = centreAfter(60);
  EXPECT_LT(slow, 20);
  EXPECT_LT(fast, slow);
  EXPECT_GT(fast, 0) << "no overshoot past the centre in 0.1 s";

  e->strangl = 0;
  e->Hor = 1;
  e->SetRealSpeed(100);
  for (int i = 0; i < 1000; ++i) e->WorkSteering(kDt);
  EXPECT_LE(e->strangl, e->str);
  EXPECT_GT(e->strangl, 0);
}

}  // namespace
