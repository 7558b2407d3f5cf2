// Input fed between frames: text typed, game controller buttons and axes, the text-input switch.
#include <gtest/gtest.h>

#include "engine/core/input.h"

namespace eng {
namespace {

// Input is static, so state left by one test would reach the next; the handler is removed as well.
struct InputFeed : ::testing::Test {
  void SetUp() override { Input::Reset(); }
  void TearDown() override {
    Input::SetTextInputHandler(nullptr);
    Input::Reset();
  }
};

TEST_F(InputFeed, TextBelongsToOneFrame) {
  // Pieces fed before the same frame are joined in order.
  Input::FeedText("Пое");
  Input::FeedText("хали!");
  Input::BeginFrame();
  EXPECT_EQ(Input::textInput(), "Поехали!");
  Input::BeginFrame();
  EXPECT_EQ(Input::textInput(), "");
}

TEST_F(InputFeed, GamepadButtonsPressHoldAndRelease) {
  Input::FeedGamepadConnected(true);
  // Pressed and released between two frames still reads as pressed for that frame.
  Input::FeedGamepadButton(GamepadButton::A, true);
  // The release takes effect one frame later, so a quick tap is not lost: A reads as held now and
  // as up after the next BeginFrame.
  Input::FeedGamepadButton(GamepadButton::A, false);
  Input::FeedGamepadButton(GamepadButton::Start, true);
  // A value beyond the axis range is cut to 1.
  Input::FeedGamepadAxis(GamepadAxis::LeftX, 2.0f);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Start));
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
  // The press is reported for one frame, while the held state lasts until the button goes up.
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::Start));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Start));
  // Start gets no release event here; the disconnect itself must let go of held buttons and centre
  // the axes.
  Input::FeedGamepadConnected(false);
  Input::BeginFrame();
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

// Written by the handler below, so the test can see that the switch was passed on.
bool g_platformText = false;

TEST_F(InputFeed, TextInputSwitchReachesThePlatform) {
  Input::SetTextInputHandler([](bool on) { g_platformText = on; });
  Input::StartTextInput();
  EXPECT_TRUE(Input::textInputActive());
  EXPECT_TRUE(g_platformText);
  Input::StopTextInput();
  EXPECT_FALSE(Input::textInputActive());
  EXPECT_FALSE(g_platformText);
}

}  // namespace
}  // namespace eng
