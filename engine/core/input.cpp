/*
 * Collects input events as they are fed and publishes them once per frame, so that code reading
 * input sees one steady picture for the whole frame. Feed calls write mostly to the fed fields of
 * a single State; BeginFrame moves those into the fields the getters read and then empties the
 * queues and edge flags. Acceleration, gamepad axes and the connected flag skip that step and show
 * as soon as they are fed. Nothing here takes a lock, so feeding, BeginFrame and reading must
 * share one thread.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace eng {

namespace {

// Indexed by the numeric value of Key, so the order must match the enum exactly. The assert below
// compares only the counts and does not notice two swapped names.
const char* const kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadMultiply", "KeypadDivide", "KeypadPlus", "KeypadMinus", "KeypadEnter", "KeypadPeriod",
    "Up", "Down", "Left", "Right",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "LeftBracket", "RightBracket", "Minus", "Equals", "Comma", "Period", "Slash", "Backslash", "Semicolon", "Quote",
    "BackQuote",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

struct FedTouch {
  int id;
  Vec2 pos;
  bool up;
};

// Fields with fed in their name gather events between frames; their counterparts hold what the
// current frame reports. Pressed and released flags are kept apart from the held state, because a
// held state alone would lose a press and release that both fall between two frames.
struct State {
  std::array<bool, kKeys> held{}, down{}, up{};
  std::array<bool, kKeys> fedHeld{};
  std::array<bool, kKeys> fedPressed{}, fedReleased{};
  std::vector<Touch> touches;
  std::vector<FedTouch> fed;  // touch events since the last frame, in order
  Vec3 accel{0, 0, -1};
  float scrollFed = 0, scroll = 0;
  int screenW = 1920, screenH = 1080;
  std::string textFed, text;
  bool textActive = false;
  bool padConnected = false;
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{}, fedButtons{}, buttonsDown{}, fedButtonsDown{};
};

void (*g_textHandler)(bool) = nullptr;

State& S() {
  static State s;
  return s;
}

// A negative Key turns into a huge size_t here, so the callers' upper bound check rejects it too.
size_t Idx(Key k) { return static_cast<size_t>(k); }

}  // namespace

const char* KeyName(Key k) {
  const size_t i = Idx(k);
  return i < kKeys ? kKeyNames[i] : "None";
}

Key KeyFromName(const std::string& name) {
  static const std::map<std::string, Key> table = [] {
    std::map<std::string, Key> m;
    // Starts at 1 because None needs no entry: a failed lookup returns Key::None anyway.
    for (size_t i = 1; i < kKeys; ++i) {
      std::string n = kKeyNames[i];
      std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
      m[n] = static_cast<Key>(i);
    }
    return m;
  }();
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = table.find(n);
  return it == table.end() ? Key::None : it->second;
}

bool Input::GetKey(Key k) { return Idx(k) < kKeys && S().held[Idx(k)]; }
bool Input::GetKeyDown(Key k) { return Idx(k) < kKeys && S().down[Idx(k)]; }
bool Input::GetKeyUp(Key k) { return Idx(k) < kKeys && S().up[Idx(k)]; }
bool Input::anyKeyDown() {
  for (bool b : S().down)
    if (b) return true;
  return false;
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// at() throws std::out_of_range for an index outside 0 to touchCount() - 1.
Touch Input::GetTouch(int i) { return S().touches.at(i); }
const std::vector<Touch>& Input::touches() { return S().touches; }
Vec3 Input::acceleration() { return S().accel; }
Vec2 Input::mouseScrollDelta() { return {0, S().scroll}; }

void Input::FeedKey(Key k, bool down) {
  if (Idx(k) == 0 || Idx(k) >= kKeys) return;
  State& s = S();
  // Only a change of state sets an edge flag, so repeated down events for a key already held do
  // not count as new presses.
  if (down && !s.fedHeld[Idx(k)]) s.fedPressed[Idx(k)] = true;
  if (!down && s.fedHeld[Idx(k)]) s.fedReleased[Idx(k)] = true;
  s.fedHeld[Idx(k)] = down;
}

void Input::FeedTouchDown(int id, Vec2 pos) { S().fed.push_back({id, pos, false}); }
void Input::FeedTouchMove(int id, Vec2 pos) { S().fed.push_back({id, pos, false}); }
void Input::FeedTouchUp(int id) { S().fed.push_back({id, {0, 0}, true}); }
void Input::FeedAcceleration(const Vec3& a) { S().accel = a; }
void Input::FeedScroll(float dy) { S().scrollFed += dy; }

void Input::FeedText(const std::string& utf8) { S().textFed += utf8; }
void Input::FeedGamepadConnected(bool c) {
  S().padConnected = c;
  // Without this, a stick pushed or a button held when the pad goes away would stay so until
  // another event changed it.
  if (!c) {
    S().axes.fill(0);
    S().fedButtons.fill(false);
  }
}
void Input::FeedGamepadAxis(GamepadAxis a, float v) {
  if (static_cast<size_t>(a) < S().axes.size()) S().axes[static_cast<size_t>(a)] = std::clamp(v, -1.0f, 1.0f);
}
void Input::FeedGamepadButton(GamepadButton b, bool down) {
  const size_t i = static_cast<size_t>(b);
  if (i >= S().fedButtons.size()) return;
  if (down && !S().fedButtons[i]) S().fedButtonsDown[i] = true;
  S().fedButtons[i] = down;
}

bool Input::gamepadConnected() { return S().padConnected; }
float Input::GetGamepadAxis(GamepadAxis a) {
  const size_t i = static_cast<size_t>(a);
  return i < S().axes.size() ? S().axes[i] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton b) {
  const size_t i = static_cast<size_t>(b);
  return i < S().buttons.size() && S().buttons[i];
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  const size_t i = static_cast<size_t>(b);
  return i < S().buttonsDown.size() && S().buttonsDown[i];
}

const std::string& Input::textInput() { return S().text; }
void Input::StartTextInput() {
  S().textActive = true;
  if (g_textHandler) g_textHandler(true);
}
void Input::StopTextInput() {
  S().textActive = false;
  if (g_textHandler) g_textHandler(false);
}
bool Input::textInputActive() { return S().textActive; }
void Input::SetTextInputHandler(void (*handler)(bool)) { g_textHandler = handler; }

void Input::BeginFrame() {
  State& s = S();
  s.text = std::move(s.textFed);
  // A moved-from string has an unspecified value, so it is cleared before new text is appended.
  s.textFed.clear();
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    s.buttonsDown[i] = s.fedButtonsDown[i];
    s.buttons[i] = s.fedButtons[i] || s.fedButtonsDown[i];
    s.fedButtonsDown[i] = false;
  }
  for (size_t i = 0; i < kKeys; ++i) {
    // A tap (down and up between two frames) still reads as pressed for one frame.
    s.down[i] = s.fedPressed[i];
    s.up[i] = s.fedReleased[i];
    // Release and re-press of a held key between two frames sets up, down and held together:
    // fedReleased and fedPressed are both true and fedHeld ends true.
    s.held[i] = s.fedHeld[i] || s.fedPressed[i];
    s.fedPressed[i] = s.fedReleased[i] = false;
  }
  // Touches that ended last frame are gone; the rest become stationary until moved.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                  s.touches.end());
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Replayed in arrival order, so a new finger that goes down and up between two frames is added
  // as Began, then turned to Ended, and is visible for this one frame.
  for (const FedTouch& e : s.fed) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    if (e.up) {
      if (it != s.touches.end()) it->phase = TouchPhase::Ended;
      continue;
    }
    // An event other than up for an unknown finger starts a touch, since down and move are queued
    // alike.
    if (it == s.touches.end()) {
      Touch t;
      t.fingerId = e.id;
      t.position = e.pos;
      t.phase = TouchPhase::Began;
      s.touches.push_back(t);
    } else {
      // Sums the moves of the frame: from x 10 through 14 to 20, the delta becomes 4 + 6 = 10.
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      // A touch that starts and moves in the same frame stays Began, so readers do not miss its
      // start.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    }
  }
  s.fed.clear();
  s.scroll = s.scrollFed;
  s.scrollFed = 0;
}

// Puts everything in State back to its defaults except the screen size. The text handler is kept
// too, since it lives outside State.
void Input::Reset() {
  const int w = S().screenW, h = S().screenH;
  S() = State{};
  S().screenW = w;
  S().screenH = h;
}

void Input::SetScreenSize(int w, int h) {
  S().screenW = w;
  S().screenH = h;
}
int Input::screenWidth() { return S().screenW; }
int Input::screenHeight() { return S().screenH; }

}  // namespace eng
