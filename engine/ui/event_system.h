// EventSystem: turns the frame's touches (the mouse is finger 0) into pointer events on UI objects.
// Each finger is tracked on its own from press to release, so two fingers hold two buttons at once.
// A press goes to the first object, from the topmost raycast target upwards through its parents, that
// handles presses; a drag (movement past `dragThreshold` pixels) to the first that handles drags, and
// when that is another object the press is released without a click (a button inside a scroll view).
// A click needs the release over the pressed object. The wheel scrolls what is under the pointer.
// Text typed while a text field is selected is handed to it, together with the editing keys; otherwise
// the keys and the game controller navigate the menus (navigation.h).
//
// Processing runs once per frame before the components' Update (a FrameStage::BeforeUpdate hook that
// the first Canvas installs); tests may call Process directly after Input::BeginFrame.
#pragma once

#include <string>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace eng::ui {

struct PointerEventData {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels
  Vec2 delta{0, 0};          // since the last event of this finger
  Vec2 pressPosition{0, 0};
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData&) {}
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(Vec2 delta) = 0;  // wheel notches, y up
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnEditKey(Key k) = 0;  // Backspace, Delete, Return, KeypadEnter, Escape
};

class EventSystem {
 public:
  static inline float dragThreshold = 10.0f;  // pixels

  static void InstallHooks();
  static void Process(World& world);
  // Forgets every finger and the selection (scene changes, tests).
  static void Reset();

  static GameObject* currentSelected();
  static void SetSelected(GameObject* go);
  // True while finger `fingerId` (any finger for -1) is held on a UI object.
  static bool IsPointerOverGameObject(int fingerId = -1);

  // Pointer position without a press (mouse hover), for the wheel; the window backend feeds it.
  // Without it the wheel acts at the last touch position.
  static void FeedPointerPosition(Vec2 screen);
  // Text typed since the last frame (UTF-8); the window backend feeds it from its text events.
  static void FeedText(const std::string& utf8);
  // Whether a text field wants text input (the backend may show a keyboard or start text events).
  static bool textInputActive();
};

}  // namespace eng::ui
