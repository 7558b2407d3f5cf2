/*
 * Checks scripted input from its text form to the input state a game frame sees. One table pairs
 * scripts with the exact parse error, or none. The replay tests parse a script, then for each
 * frame call Feed with the current time, call Input::BeginFrame and query Input. Input is global
 * state, so each replay test resets it before it starts.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scripted_input.h"

using namespace eng;

TEST(ScriptedInput, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;  // empty: parses
  } cases[] = {
      {"# only a comment\n\n0 key_down W\n1.5 key_up W # trailing comment\n", ""},
      {"0 tilt 0.5 0 -1\n0 touch_down 1 100 200\n0.1 touch_move 1 110 200\n0.2 touch_up 1\n0.3 scroll -1\n", ""},
      {"0 key_down W\nabc key_up W\n", "line 2: bad time 'abc'"},
      {"0 key_down NoSuchKey\n", "line 1: unknown key 'NoSuchKey'"},
      {"0 jump\n", "line 1: unknown event 'jump'"},
      {"\n\n0 tilt 1 2\n", "line 3: tilt takes X Y Z"},
      {"0 touch_down x 1 2\n", "line 1: touch_down takes ID X Y"},
      {"-1 key_down W\n", "line 1: bad time '-1'"},
      {"5\n", "line 1: expected TIME EVENT ARGS"},
      {"0 cruise 30 W\n9 cruise 0 W\n", ""},
      {"0 cruise -5 W\n", "line 1: cruise takes KMH (0 or more) and a key name"},
      {"0 cruise 30\n", "line 1: cruise takes KMH (0 or more) and a key name"},
      {"0 cruise 30 NoSuchKey\n", "line 1: unknown key 'NoSuchKey'"},
      {"0 ui_tap ButtonContinue\n", ""},
      {"0 ui_tap\n", "line 1: ui_tap takes an element name and optionally X Y in 0..1"},
      {"0 ui_tap A 0.25 1\n0 ui_type Field 30 km\n", ""},
      {"0 ui_tap A B\n", "line 1: ui_tap takes an element name and optionally X Y in 0..1"},
      {"0 ui_tap A 2 0\n", "line 1: ui_tap takes an element name and optionally X Y in 0..1"},
      {"0 ui_type Field\n", "line 1: ui_type takes an element name and text"},
      {"0 pad_tap DpadDown\n0.1 pad_axis LeftY -0.5\n", ""},
      {"0 pad_tap Z\n", "line 1: pad_tap takes a controller button name"},
      {"0 pad_axis LeftY\n", "line 1: pad_axis takes a controller axis name and a value"},
      {"0 pad_axis Wheel 1\n", "line 1: pad_axis takes a controller axis name and a value"},
  };
  for (const Case& c : cases) {
    ScriptedInput s;
    std::string err;
    const bool ok = s.Parse(c.text, err);
    // An empty expected error stands for a successful parse, so one field holds both the result
    // and the message.
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
    if (!ok) {
      EXPECT_EQ(err, c.error);
    }
  }
}

TEST(ScriptedInput, ReplaysKeysTapsAndTouchesOnTime) {
  Input::Reset();
  // The size matters to the touch below: 1920,1080 in the script must arrive as 960,540, half on
  // each axis.
  Input::SetScreenSize(960, 540);
  ScriptedInput s;
  std::string err;
  ASSERT_TRUE(s.Parse("0.05 key_down W\n0.05 key_tap Space\n0.1 touch_down 3 1920 1080\n0.2 key_up W\n", err)) << err;
  // Feed comes before BeginFrame, and the checks rely on events due at t being visible in that
  // same frame.
  auto frame = [&](double t) {
    s.Feed(t);
    Input::BeginFrame();
  };
  frame(0.0);
  EXPECT_FALSE(Input::GetKey(Key::W));
  frame(0.05);
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  frame(0.1);
  // W went down in the previous frame, so it is still held but no longer newly pressed.
  EXPECT_TRUE(Input::GetKey(Key::W));
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  EXPECT_FALSE(Input::GetKey(Key::Space));  // a tap lasts one frame
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(960, 540));  // canvas pixels scaled to the screen
  frame(0.2);
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  // The script never lifts finger 3, so the touch is still there and, not having moved, is
  // stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // Finished means that every event has been delivered, not that everything was let go: the finger
  // is still down.
  EXPECT_TRUE(s.finished());
  Input::Reset();
}

// A controller event connects the controller; a button tap lasts one frame, an axis holds its value.
TEST(ScriptedInput, ControllerTapsLastAFrameAndAxesHold) {
  Input::Reset();
  ScriptedInput s;
  std::string err;
  ASSERT_TRUE(s.Parse("0.1 pad_tap A\n0.1 pad_axis LeftX -0.75\n0.3 pad_axis LeftX 0\n", err)) << err;
  auto frame = [&](double t) {
    s.Feed(t);
    Input::BeginFrame();
  };
  frame(0.0);
  EXPECT_FALSE(Input::gamepadConnected());
  frame(0.1);
  EXPECT_TRUE(Input::gamepadConnected());
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  // Nothing is scheduled for 0.2, so this frame shows what persists by itself: the button is
  // released while the axis stays at -0.75 until the event at 0.3.
  frame(0.2);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.75f);
  frame(0.3);
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
  EXPECT_TRUE(s.finished());
  Input::Reset();
}

// Cruise presses its key while the reported speed is below the target and lets go at or above it, every
// frame, until a cruise of 0 releases it for good.
TEST(ScriptedInput, CruiseHoldsItsKeyWhileBelowTheSpeed) {
  Input::Reset();
  ScriptedInput s;
  std::string err;
  ASSERT_TRUE(s.Parse("0.1 cruise 30 W\n0.5 cruise 0 W\n", err)) << err;
  double speed = 0;
  // The source reads the local speed by reference, so each frame must set it before Feed for the
  // decision to use the new value.
  s.SetSpeedSource([&] { return speed; });
  auto frame = [&](double t, double kmh) {
    speed = kmh;
    s.Feed(t);
    Input::BeginFrame();
    return Input::GetKey(Key::W);
  };
  EXPECT_FALSE(frame(0.0, 0));
  EXPECT_TRUE(frame(0.1, 0));
  EXPECT_TRUE(frame(0.2, 29.9));
  // Exactly 30 already counts as reached, while 29.9 still held the key.
  EXPECT_FALSE(frame(0.3, 30));
  EXPECT_TRUE(frame(0.4, 25));
  // 25 would have kept the key down under the old target of 30; the cruise of 0 due now overrides
  // it.
  EXPECT_FALSE(frame(0.5, 25));
  EXPECT_FALSE(frame(0.6, 0));
  EXPECT_TRUE(s.finished());
}
