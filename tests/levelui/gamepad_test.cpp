// The game controller drives through the input hub: sticks and triggers into the steering and pedal
// values (with a dead zone), held buttons into the handbrake, presses into the one-shot requests, and
// the same pause rule as the keys and on-screen buttons.
#include <vector>

#include "level_ui_fixture.h"
#include "player/gamepad_input.h"

using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Input;

namespace {

struct PadTest : LevelUiTest {
  void SetUp() override {
    LevelUiTest::SetUp();
    Input::FeedGamepadConnected(true);
    Frame();
  }
  static void Axes(float lx, float rx, float ry, float lt, float rt) {
    Input::FeedGamepadAxis(GamepadAxis::LeftX, lx);
    Input::FeedGamepadAxis(GamepadAxis::RightX, rx);
    Input::FeedGamepadAxis(GamepadAxis::RightY, ry);
    Input::FeedGamepadAxis(GamepadAxis::TriggerLeft, lt);
    Input::FeedGamepadAxis(GamepadAxis::TriggerRight, rt);
  }
  void Press(GamepadButton b) {
    Input::FeedGamepadButton(b, true);
    Frame();
    Input::FeedGamepadButton(b, false);
    Frame();
  }
};

}  // namespace

TEST_F(PadTest, SticksAndTriggersMapToSteeringAndPedals) {
  struct Case {
    const char* what;
    float lx, rx, ry, lt, rt;
    float h, v;
    int look;
  } cases[] = {
      {"at rest", 0, 0, 0, 0, 0, 0, 0, 0},
      {"inside the dead zone", 0.1f, 0.2f, -0.12f, 0.04f, 0.03f, 0, 0, 0},
      {"full left, full throttle", -1, 0, 0, 0, 1, -1, 1, 0},
      {"half right, rescaled past the dead zone", 0.575f, 0, 0, 0, 0, 0.5f, 0, 0},
      {"left trigger brakes", 0, 0, 0, 1, 0, 0, -1, 0},
      {"both triggers cancel like W+S", 0, 0, 0, 1, 1, 0, 0, 0},
      {"right stick up accelerates", 0, 0, 1, 0, 0, 0, 1, 0},
      {"right stick down brakes", 0, 0, -1, 0, 0, 0, -1, 0},
      {"stick and trigger: the larger wins", 0, 0, 0.575f, 0, 1, 0, 1, 0},
      {"right stick aside looks around", 0, -0.8f, 0, 0, 0, 0, 0, 1},
      {"right stick other side", 0, 0.8f, 0, 0, 0, 0, 0, 2},
  };
  for (const Case& k : cases) {
    Axes(k.lx, k.rx, k.ry, k.lt, k.rt);
    Frame();
    EXPECT_NEAR(control::H, k.h, 1e-5f) << k.what;
    EXPECT_NEAR(control::V, k.v, 1e-5f) << k.what;
    EXPECT_EQ(control::povor_cam, k.look) << k.what;
  }
  // The stick adds to a key like tilt does.
  Axes(1, 0, 0, 0, 0);
  Input::FeedKey(eng::Key::D, true);
  Frame();
  EXPECT_NEAR(control::H, 2, 1e-5f);
  Input::FeedKey(eng::Key::D, false);
  // With tilt steering the stick arrives as the tilt (the window backend feeds it); it is not counted twice.
  menuoptions::rulen = 2;
  c->LowPassFilterFactor = 1;  // the filter follows at once
  Input::FeedAcceleration({1, 0, 0});
  Frame();
  EXPECT_NEAR(control::H, 1, 1e-5f);
}

TEST_F(PadTest, ButtonsSetTheRequestsAndHoldTheHandbrake) {
  struct Case {
    GamepadButton button;
    bool* request;
  } cases[] = {
      {GamepadButton::B, &control::cam},         {GamepadButton::Y, &control::svet},
      {GamepadButton::X, &control::switch_startengine}, {GamepadButton::RightShoulder, &control::GearUp},
      {GamepadButton::LeftShoulder, &control::GearDown}, {GamepadButton::DpadLeft, &control::povorL},
      {GamepadButton::DpadRight, &control::povorR}, {GamepadButton::DpadDown, &control::povorA},
  };
  for (const Case& k : cases) {
    *k.request = false;
    Press(k.button);
    EXPECT_TRUE(*k.request) << static_cast<int>(k.button);
    // Requests stay set until their consumer clears them; holding does not repeat them.
    *k.request = false;
    Input::FeedGamepadButton(k.button, true);
    Frame();
    *k.request = false;
    Frame();
    EXPECT_FALSE(*k.request) << "held, not pressed again";
    Input::FeedGamepadButton(k.button, false);
    Frame();
  }

  Input::FeedGamepadButton(GamepadButton::A, true);
  Frame();
  EXPECT_TRUE(control::Spac);
  Input::FeedGamepadButton(GamepadButton::A, false);
  Frame();
  EXPECT_FALSE(control::Spac);
}

TEST_F(PadTest, StartPausesAndThePausedHubIgnoresThePad) {
  Axes(0, 0, 0, 0, 1);
  Frame();
  EXPECT_EQ(control::V, 1);
  Press(GamepadButton::Start);
  EXPECT_NE(menupause::onoff, 0);
  EXPECT_EQ(control::V, 0) << "pedals have no effect while paused";
  control::cam = false;
  // Inside the menu B is its Back action, not the camera button: from the main page it closes the menu.
  Press(GamepadButton::B);
  EXPECT_FALSE(control::cam);
  EXPECT_EQ(menupause::onoff, 0);
  // Back is the Back action too, with the menu closed as well: it opens the menu.
  Press(GamepadButton::Back);
  EXPECT_NE(menupause::onoff, 0);
}

TEST_F(PadTest, DisconnectedPadGivesNothing) {
  Axes(1, 1, 1, 1, 1);
  Input::FeedGamepadButton(GamepadButton::A, true);
  Input::FeedGamepadConnected(false);
  Frame();
  EXPECT_EQ(control::H, 0);
  EXPECT_EQ(control::V, 0);
  EXPECT_FALSE(control::Spac);
}
