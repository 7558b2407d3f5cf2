// Scripted input: a text file of timed events that replays keys, touches, tilt and scrolling.
//   TIME EVENT ARGS      time in seconds (the runtime feeds unscaled time); '#' starts a comment
//   key_down NAME | key_up NAME | key_tap NAME | tilt X Y Z | touch_down ID X Y | touch_move ID X Y |
//   touch_up ID | scroll DY | cruise KMH NAME | ui_tap NAME [X Y] | ui_type NAME TEXT |
//   pad_tap BUTTON | pad_axis AXIS V
// pad_tap presses a game-controller button (A, B, X, Y, Back, Guide, Start, LeftStick, RightStick,
// LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight) for one frame; pad_axis holds an
// axis (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight) at V until the next pad_axis of it.
// The first pad event connects the controller.
// cruise holds key NAME down while the speed the runtime reports (SetSpeedSource) is below KMH and
// lets it go at or above, every frame, until a cruise with KMH 0 releases it: a scripted run keeps a
// speed however the car under test accelerates.
// ui_tap taps (down, and up on the next frame) the UI element named NAME at the point X, Y of its
// rectangle (0..1 from its bottom-left corner; the centre without them), found when the event is due by
// the locator the runtime installs; an element that cannot be tapped then fails the script with the
// line number. ui_type taps a text field, empties it (select all) and types TEXT (the rest of the line)
// and Return.
// Touch coordinates are canvas pixels of a 1920x1080 canvas, origin at the bottom left; they are scaled
// to the screen when fed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct ScriptEvent {
  enum class Type { KeyDown, KeyUp, KeyTap, Tilt, TouchDown, TouchMove, TouchUp, Scroll, Cruise, UiTap, UiType, PadTap, PadAxis };
  double time = 0;
  Type type = Type::KeyDown;
  int key = 0;  // Key; pad_tap: GamepadButton, pad_axis: GamepadAxis
  int id = 0;
  Vec3 v{0, 0, 0};    // cruise: v.x is the speed in km/h; ui_tap: the point in the element (x, y)
  std::string name;  // ui_tap's and ui_type's element
  std::string text;  // ui_type's text
  int line = 0;      // in the script, for messages
};

class ScriptedInput {
 public:
  // Parses a script; on a malformed line returns false with "line N: reason" in `error`.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);
  // Feeds every event due at or before time `now` (taps release on the next frame).
  void Feed(double now);
  bool finished() const {
    return next_ >= events_.size() && pendingUps_.empty() && pendingTouchUps_.empty() && pendingTextFrames_ == 0 &&
           !pendingReturnUp_ && pendingPadUps_.empty();
  }
  // What cruise compares with, in km/h; without a source cruise holds its key down.
  void SetSpeedSource(std::function<double()> speedKmh) { speedKmh_ = std::move(speedKmh); }
  // Finds a UI element by object name: its screen centre, or false with the reason.
  // `at` is the point in the element's rectangle, 0..1 from its bottom-left corner; with `forTyping`
  // the element must be a text field, which is emptied.
  using UiLocator = std::function<bool(const std::string& name, Vec2 at, bool forTyping, Vec2& screen, std::string& why)>;
  void SetUiLocator(UiLocator locate) { locate_ = std::move(locate); }
  // "line N: ..." once an event could not be fed (a ui_tap on an element that is not there); empty
  // while the script runs as written.
  const std::string& failure() const { return failure_; }
  // The finger a ui_tap uses, apart from the script's own touch ids.
  static constexpr int kUiTapFinger = 1000;
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  bool TapUi(const ScriptEvent& e);

  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<int> pendingUps_;
  std::function<double()> speedKmh_;
  int cruiseKey_ = 0;  // 0: no cruise
  float cruiseKmh_ = 0;
  std::vector<int> pendingTouchUps_;
  std::vector<int> pendingPadUps_;
  // ui_type's text, typed two frames after its tap (once the release has selected the field).
  std::string pendingText_;
  int pendingTextFrames_ = 0;
  bool pendingReturnUp_ = false;
  UiLocator locate_;
  std::string failure_;
};

}  // namespace eng
