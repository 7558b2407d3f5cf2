// Input state of the current frame: keys held, pressed and released this frame, touches, the
// accelerometer and the scroll wheel. Backends (SDL events, scripted input, tests) feed events between
// frames; BeginFrame() turns them into this frame's state. Positions are in window pixels with y up
// from the bottom, as touch screens report them to the game.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadMultiply, KeypadDivide, KeypadPlus, KeypadMinus, KeypadEnter, KeypadPeriod,
  Up, Down, Left, Right,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  LeftBracket, RightBracket, Minus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, BackQuote,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// Script and config name of a key ("W", "Space", "LeftBracket", "KeypadMultiply", ...) and back.
const char* KeyName(Key k);
Key KeyFromName(const std::string& name);  // case-insensitive; Key::None when unknown

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Game controller in the common layout (SDL's names). Axes are -1..1 (triggers 0..1), stick y up.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  static bool anyKeyDown();

  static int touchCount();
  static Touch GetTouch(int i);
  static const std::vector<Touch>& touches();

  static Vec3 acceleration();  // in g, device axes
  static Vec2 mouseScrollDelta();

  // The first connected game controller.
  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis a);
  static bool GetGamepadButton(GamepadButton b);
  static bool GetGamepadButtonDown(GamepadButton b);

  // Text typed this frame (UTF-8), for text fields. Start/Stop tell the platform that a field wants
  // text (on phones: shows the keyboard); the display backend installs the handler.
  static const std::string& textInput();
  static void StartTextInput();
  static void StopTextInput();
  static bool textInputActive();
  static void SetTextInputHandler(void (*handler)(bool on));

  // Event feed (main thread, between frames).
  static void FeedKey(Key k, bool down);
  static void FeedTouchDown(int id, Vec2 pos);
  static void FeedTouchMove(int id, Vec2 pos);
  static void FeedTouchUp(int id);
  static void FeedAcceleration(const Vec3& a);
  static void FeedScroll(float dy);
  static void FeedText(const std::string& utf8);
  static void FeedGamepadConnected(bool connected);
  static void FeedGamepadAxis(GamepadAxis a, float v);
  static void FeedGamepadButton(GamepadButton b, bool down);
  // Applies the fed events as this frame's state. Called once per frame before anything reads input.
  static void BeginFrame();
  static void Reset();
  // Screen size in pixels that touch positions refer to.
  static void SetScreenSize(int w, int h);
  static int screenWidth();
  static int screenHeight();
};

}  // namespace eng
