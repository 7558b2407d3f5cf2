/*
 * Turns a text script into a time-sorted list of events and plays it into Input as the clock
 * advances. Load passes a file's text to Parse, which fills events_; Feed then moves next_ through
 * that list, and TapUi turns an element name into a touch. Presses that last one frame go into
 * pending lists, which the next Feed empties before it plays new events. A UI tap that fails sets
 * failure_, and no further events are played after that.
 */
#include "engine/core/scripted_input.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/input.h"
#include "engine/core/number_parse.h"

namespace eng {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

bool Num(const std::string& s, double& out) { return ParseDouble(s, out); }

// Index of `name` in `names` (the enum's order), or -1.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// A name's position is its enum value, so the order has to follow GamepadButton. The size check
// below catches a missing name but not two swapped ones.
const char* const kPadButtons[] = {"A",  "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
                                   "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
const char* const kPadAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
static_assert(std::size(kPadButtons) == static_cast<size_t>(GamepadButton::Count));
static_assert(std::size(kPadAxes) == static_cast<size_t>(GamepadAxis::Count));

// Scales the two axes separately. On a 1280x720 screen canvas point (960, 540) becomes 960 * 1280
// / 1920 = 640 and 540 * 720 / 1080 = 360, the middle again.
Vec2 CanvasToScreen(const Vec3& v) {
  return {static_cast<float>(v.x * Input::screenWidth() / 1920.0), static_cast<float>(v.y * Input::screenHeight() / 1080.0)};
}

}  // namespace

bool ScriptedInput::Parse(const std::string& text, std::string& error) {
  events_.clear();
  next_ = 0;
  failure_.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in a message matches the script as seen in
    // an editor.
    ++lineNo;
    // The comment is cut before the words are split, so a '#' ends the line even within ui_type's
    // text.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    auto w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (w.size() < 2) return fail("expected TIME EVENT ARGS");
    ScriptEvent e;
    e.line = lineNo;
    if (!Num(w[0], e.time) || e.time < 0) return fail("bad time '" + w[0] + "'");
    const std::string& ev = w[1];
    // Counts the words after TIME and EVENT: "1.5 key_tap W" has three words, so args(1) holds.
    auto args = [&](size_t n) { return w.size() == n + 2; };
    auto num = [&](size_t i, float& f) { return ParseFloat(w[i + 2], f); };
    if (ev == "key_down" || ev == "key_up" || ev == "key_tap") {
      if (!args(1)) return fail(ev + " takes one key name");
      const Key k = KeyFromName(w[2]);
      if (k == Key::None) return fail("unknown key '" + w[2] + "'");
      e.key = static_cast<int>(k);
      e.type = ev == "key_down" ? ScriptEvent::Type::KeyDown : ev == "key_up" ? ScriptEvent::Type::KeyUp : ScriptEvent::Type::KeyTap;
    } else if (ev == "tilt") {
      if (!args(3) || !num(0, e.v.x) || !num(1, e.v.y) || !num(2, e.v.z)) return fail("tilt takes X Y Z");
      e.type = ScriptEvent::Type::Tilt;
    } else if (ev == "touch_down" || ev == "touch_move") {
      int id;
      if (!args(3) || !ParseInt(w[2], id) || !num(1, e.v.x) || !num(2, e.v.y)) return fail(ev + " takes ID X Y");
      e.id = id;
      e.type = ev == "touch_down" ? ScriptEvent::Type::TouchDown : ScriptEvent::Type::TouchMove;
    } else if (ev == "touch_up") {
      int id;
      if (!args(1) || !ParseInt(w[2], id)) return fail("touch_up takes ID");
      e.id = id;
      e.type = ScriptEvent::Type::TouchUp;
    } else if (ev == "cruise") {
      if (!args(2) || !num(0, e.v.x) || e.v.x < 0) return fail("cruise takes KMH (0 or more) and a key name");
      const Key k = KeyFromName(w[3]);
      if (k == Key::None) return fail("unknown key '" + w[3] + "'");
      e.key = static_cast<int>(k);
      e.type = ScriptEvent::Type::Cruise;
    } else if (ev == "scroll") {
      if (!args(1) || !num(0, e.v.y)) return fail("scroll takes DY");
      e.type = ScriptEvent::Type::Scroll;
    } else if (ev == "ui_tap") {
      // The centre stands unless a point is given. With only a name, args(3) fails first and the
      // num calls that would overwrite it are not reached.
      e.v = {0.5f, 0.5f, 0};
      const bool at = args(3) && num(1, e.v.x) && num(2, e.v.y) && e.v.x >= 0 && e.v.x <= 1 && e.v.y >= 0 && e.v.y <= 1;
      if (!args(1) && !at) return fail("ui_tap takes an element name and optionally X Y in 0..1");
      e.name = w[2];
      e.type = ScriptEvent::Type::UiTap;
    } else if (ev == "ui_type") {
      if (w.size() < 4) return fail("ui_type takes an element name and text");
      e.name = w[2];
      // The words were split at white space, so a run of spaces in the script is typed as a single
      // one.
      for (size_t i = 3; i < w.size(); ++i) e.text += (i > 3 ? " " : "") + w[i];
      e.type = ScriptEvent::Type::UiType;
    } else if (ev == "pad_tap") {
      // The lookup result is stored in e.key inside the condition; -1, an unknown name, rejects
      // the line.
      if (!args(1) || (e.key = IndexOf(kPadButtons, w[2])) < 0) return fail("pad_tap takes a controller button name");
      e.type = ScriptEvent::Type::PadTap;
    } else if (ev == "pad_axis") {
      if (!args(2) || (e.key = IndexOf(kPadAxes, w[2])) < 0 || !num(1, e.v.x))
        return fail("pad_axis takes a controller axis name and a value");
      e.type = ScriptEvent::Type::PadAxis;
    } else {
      return fail("unknown event '" + ev + "'");
    }
    events_.push_back(e);
  }
  // Lines may stand in any time order. The sort is stable, so events with equal times keep their
  // script order, such as a key_down followed by a key_up of the same key.
  std::stable_sort(events_.begin(), events_.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return true;
}

bool ScriptedInput::Load(const std::string& path, std::string& error) {
  // Binary mode leaves line ends as they are; a carriage return counts as white space when the
  // words are split, so it does no harm.
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), error);
}

// Meant to be called once per frame. Releases come first, so a tap from the previous call was held
// for one frame, and a key tapped again now goes up before its new press.
void ScriptedInput::Feed(double now) {
  for (int k : pendingUps_) Input::FeedKey(static_cast<Key>(k), false);
  pendingUps_.clear();
  for (int id : pendingTouchUps_) Input::FeedTouchUp(id);
  pendingTouchUps_.clear();
  for (int b : pendingPadUps_) Input::FeedGamepadButton(static_cast<GamepadButton>(b), false);
  pendingPadUps_.clear();
  if (pendingReturnUp_) {
    Input::FeedKey(Key::Return, false);
    pendingReturnUp_ = false;
  }
  // ui_type sets the count to 2. The next call lowers it to 1 after lifting the finger, the one
  // after reaches 0, types the text and presses Return, and a further call releases Return.
  if (pendingTextFrames_ > 0 && --pendingTextFrames_ == 0) {
    Input::FeedText(pendingText_);
    Input::FeedKey(Key::Return, true);
    pendingReturnUp_ = true;
  }
  // The small tolerance absorbs rounding in a summed clock: ten steps of 0.1 add up to
  // 0.9999999999999999, which still triggers an event at 1.0. failure_ is tested on each turn, so
  // a failed tap also holds back later events due in this call.
  while (failure_.empty() && next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    switch (e.type) {
      case ScriptEvent::Type::KeyDown: Input::FeedKey(static_cast<Key>(e.key), true); break;
      case ScriptEvent::Type::KeyUp: Input::FeedKey(static_cast<Key>(e.key), false); break;
      case ScriptEvent::Type::KeyTap:
        Input::FeedKey(static_cast<Key>(e.key), true);
        pendingUps_.push_back(e.key);
        break;
      case ScriptEvent::Type::Tilt: Input::FeedAcceleration(e.v); break;
      case ScriptEvent::Type::TouchDown: Input::FeedTouchDown(e.id, CanvasToScreen(e.v)); break;
      case ScriptEvent::Type::TouchMove: Input::FeedTouchMove(e.id, CanvasToScreen(e.v)); break;
      case ScriptEvent::Type::TouchUp: Input::FeedTouchUp(e.id); break;
      case ScriptEvent::Type::Scroll: Input::FeedScroll(e.v.y); break;
      case ScriptEvent::Type::Cruise:
        // Lets go of the old key when cruise ends or moves to another key. A new speed for the
        // same key does not interrupt the press.
        if (cruiseKey_ != 0 && (e.v.x <= 0 || cruiseKey_ != e.key)) Input::FeedKey(static_cast<Key>(cruiseKey_), false);
        cruiseKey_ = e.v.x > 0 ? e.key : 0;
        cruiseKmh_ = e.v.x;
        break;
      case ScriptEvent::Type::UiTap: TapUi(e); break;
      case ScriptEvent::Type::PadTap:
        if (!Input::gamepadConnected()) Input::FeedGamepadConnected(true);
        Input::FeedGamepadButton(static_cast<GamepadButton>(e.key), true);
        pendingPadUps_.push_back(e.key);
        break;
      case ScriptEvent::Type::PadAxis:
        if (!Input::gamepadConnected()) Input::FeedGamepadConnected(true);
        Input::FeedGamepadAxis(static_cast<GamepadAxis>(e.key), e.v.x);
        break;
      case ScriptEvent::Type::UiType:
        // The text is queued only when the tap found its field, so a failed ui_type types nothing.
        if (TapUi(e)) {
          pendingText_ = e.text;
          pendingTextFrames_ = 2;
        }
        break;
    }
  }
  // Decided anew on each call, after the events, so it overrides a key_up of the same key while
  // cruise is on. With cruise at 50, a speed of 49.9 presses the key and 50 releases it.
  if (cruiseKey_ != 0) Input::FeedKey(static_cast<Key>(cruiseKey_), !speedKmh_ || speedKmh_() < cruiseKmh_);
}

// Asks the locator for the element's screen point, puts the finger down there and queues its
// release for the next Feed. Without a locator, or when it refuses, returns false and leaves the
// reason in failure_.
bool ScriptedInput::TapUi(const ScriptEvent& e) {
  Vec2 screen{0, 0};
  std::string why = "no UI to tap";
  // ui_type carries no point of its own, its e.v stays zero, so it taps the centre of the field.
  const Vec2 at = e.type == ScriptEvent::Type::UiTap ? Vec2(e.v.x, e.v.y) : Vec2(0.5f, 0.5f);
  if (!locate_ || !locate_(e.name, at, e.type == ScriptEvent::Type::UiType, screen, why)) {
    failure_ = "line " + std::to_string(e.line) + ": " + (e.type == ScriptEvent::Type::UiTap ? "ui_tap " : "ui_type ") +
               e.name + ": " + why;
    return false;
  }
  Input::FeedTouchDown(kUiTapFinger, screen);
  pendingTouchUps_.push_back(kUiTapFinger);
  return true;
}

}  // namespace eng
