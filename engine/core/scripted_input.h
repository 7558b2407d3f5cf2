// Scripted input: a text file of timed events that replays keys, touches, tilt and scrolling.
//   TIME EVENT ARGS      time in seconds (the runtime feeds unscaled time); '#' starts a comment
//   key_down NAME | key_up NAME | key_tap NAME | tilt X Y Z | touch_down ID X Y | touch_move ID X Y |
//   touch_up ID | scroll DY
// Touch coordinates are canvas pixels of a 1920x1080 canvas, origin at the bottom left; they are scaled
// to the screen when fed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct ScriptEvent {
  enum class Type { KeyDown, KeyUp, KeyTap, Tilt, TouchDown, TouchMove, TouchUp, Scroll };
  double time = 0;
  Type type = Type::KeyDown;
  int key = 0;  // Key
  int id = 0;
  Vec3 v{0, 0, 0};
};

class ScriptedInput {
 public:
  // Parses a script; on a malformed line returns false with "line N: reason" in `error`.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);
  // Feeds every event due at or before time `now` (taps release on the next frame).
  void Feed(double now);
  bool finished() const { return next_ >= events_.size() && pendingUps_.empty(); }
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<int> pendingUps_;
};

}  // namespace eng
