// Selectable: the base of interactive widgets. It tracks which fingers hold it (so isPressed() stays
// true until the last finger lifts) and tints its target graphic by state. A widget that is disabled or
// deactivated while held releases its fingers with the usual release events, so nothing that listens
// for a release (a pedal) is left stuck on. Button adds press, release and click event lists.
#pragma once

#include <set>

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace eng::ui {

struct ColorBlock {
  Color normal = Color::White();
  Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public ISelectHandler {
 public:
  bool interactable = true;
  // False: arrow keys and the controller pass it by (controls that have keys of their own).
  bool navigable = true;
  Graphic* targetGraphic = nullptr;  // null: a graphic on this object
  ColorBlock colors;

  bool isPressed() const { return !fingers_.empty(); }
  int pressCount() const { return static_cast<int>(fingers_.size()); }
  bool IsPressedBy(int fingerId) const { return fingers_.count(fingerId) != 0; }
  bool isSelected() const { return selected_; }

  void Awake() override;
  void LateUpdate() override { ApplyTint(); }
  void OnDisable() override;
  void OnCloned(const CloneMap& map) override;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnSelect() override { selected_ = true; }
  void OnDeselect() override { selected_ = false; }

 protected:
  virtual void OnPress(const PointerEventData&) {}
  virtual void OnRelease(const PointerEventData&) {}
  void ApplyTint();

 private:
  std::set<int> fingers_;
  bool selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onPress;    // a finger went down on the button
  UiEvent<> onRelease;  // that finger lifted (anywhere) or the press was taken over by a drag
  UiEvent<> onClick;    // a finger went down and up over the button (or Return / A on its focus)
  // Escape or the controller's B clicks it while it is the topmost visible one (a page's Back).
  bool isCancel = false;

  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnPress(const PointerEventData&) override { onPress.Invoke(); }
  void OnRelease(const PointerEventData&) override { onRelease.Invoke(); }
};

class ToggleGroup;

// Toggle: flips `isOn` on click; its `graphic` (the check mark) is shown while on. In a group, turning
// one on turns the others off, and the one that is on cannot be clicked off unless allowSwitchOff.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Graphic* graphic = nullptr;
  ToggleGroup* group = nullptr;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void Start() override { UpdateGraphic(); }
  void OnPointerClick(const PointerEventData& e) override;
  void OnCloned(const CloneMap& map) override;

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
};

// Remaps a reference to a component inside an instantiated tree to the copy's component.
template <class T>
T* Remap(T* c, const CloneMap& map) {
  if (!c) return nullptr;
  auto it = map.find(c->gameObject());
  if (it == map.end()) return c;
  const auto src = c->gameObject()->template GetComponents<T>();
  const auto dst = it->second->template GetComponents<T>();
  for (size_t i = 0; i < src.size() && i < dst.size(); ++i)
    if (src[i] == c) return dst[i];
  return nullptr;
}

}  // namespace eng::ui
