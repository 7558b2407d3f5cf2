// The switch buttons' lamps show what the car did with a press: a car (engine and lamps, no body) is
// driven by taps on the on-screen buttons, and each lamp follows the car's state, blinking with its
// signal lamps.
#include "app/level_hud_lamps.h"
#include "level_ui_fixture.h"
#include "mods/mod_log.h"
#include "engine/core/log.h"
#include "vehicle/lights.h"
#include "vehicle/soft_body_engine.h"

using app::HudLamps;

struct HudLampsTest : LevelUiTest {
  SoftBodyEngine* engine = nullptr;
  lights* lamps = nullptr;
  HudLamps* hud = nullptr;

  void SetUp() override {
    LevelUiTest::SetUp();
    eng::Log::SetStderr(false);  // the bodiless car reports that it has no driven wheels
    eng::GameObject* car = world.CreateObject("Car");
    engine = car->AddComponent<SoftBodyEngine>();
    lamps = car->AddComponent<lights>();
    engine->lightControl = lamps;
    engine->Init();
    hud = world.FindObjectOfType<HudLamps>(true);
    ASSERT_TRUE(hud);
    Frame();
  }
  void TearDown() override {
    LevelUiTest::TearDown();
    ModLog::Clear();
    eng::Log::SetStderr(true);
  }
  bool Lit(HudLamps::Lamp l) const { return hud->lamps[l]->color.a > 0; }
  // Whether `l` was seen lit and seen dark over `seconds` of frames.
  std::pair<bool, bool> Watch(HudLamps::Lamp l, float seconds) {
    bool lit = false, dark = false;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      (Lit(l) ? lit : dark) = true;
    }
    return {lit, dark};
  }
};

TEST_F(HudLampsTest, LightsEngineAndHandbrakeLampsFollowTheCar) {
  EXPECT_TRUE(Lit(HudLamps::Engine)) << "the engine starts running";
  EXPECT_EQ(lamps->svet, 2);
  const eng::Color lowBeam = hud->lamps[HudLamps::Lights]->color;
  EXPECT_GT(lowBeam.a, 0);

  Tap(c->rawImageSvet);
  EXPECT_EQ(lamps->svet, 3);
  EXPECT_TRUE(Lit(HudLamps::Lights));
  EXPECT_NE(hud->lamps[HudLamps::Lights]->color, lowBeam) << "high beam looks other than low beam";
  Tap(c->rawImageSvet);
  EXPECT_FALSE(Lit(HudLamps::Lights));

  Down(0, c->rawImageSpa);
  Frame();
  Frame();
  EXPECT_TRUE(Lit(HudLamps::Handbrake));
  Up(0);
  Frame();
  Frame();
  EXPECT_FALSE(Lit(HudLamps::Handbrake));

  Tap(c->rawImageEngine);
  EXPECT_FALSE(engine->engwork);
  EXPECT_FALSE(Lit(HudLamps::Engine));
  // With an empty tank the press cannot start the engine, and the lamp says so.
  engine->kolvobnz = 0;
  Tap(c->rawImageEngine);
  EXPECT_FALSE(Lit(HudLamps::Engine));
}

TEST_F(HudLampsTest, SignalLampsBlinkWithTheCarsSignal) {
  Tap(c->rawImagePovorL);
  EXPECT_EQ(std::pair(true, true), Watch(HudLamps::TurnLeft, 1.5f)) << "blinks";
  EXPECT_EQ(std::pair(false, true), Watch(HudLamps::TurnRight, 1.5f));
  EXPECT_FALSE(Lit(HudLamps::Hazard));

  Tap(c->rawImagePovorA);
  for (int i = 0; i < 90; ++i) {
    Frame();
    EXPECT_TRUE(Lit(HudLamps::Hazard)) << "the hazard switch shows it is on between flashes too";
    EXPECT_EQ(Lit(HudLamps::TurnLeft), Lit(HudLamps::TurnRight)) << "both sides flash together";
    EXPECT_EQ(Lit(HudLamps::TurnLeft), lamps->povormig);
  }
  Tap(c->rawImagePovorA);
  EXPECT_EQ(std::pair(false, true), Watch(HudLamps::TurnLeft, 1.5f));
  EXPECT_FALSE(Lit(HudLamps::Hazard));
}
