/*
 * Turns pointer events into widget state: a press enters the finger in a set, its lift removes it,
 * and that set together with interactable picks the tint. Derived widgets hook in through OnPress
 * and OnRelease, which run after the set has changed. Toggle adds a stored value whose change
 * reaches its group before its own listeners.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace eng::ui {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  if (!targetGraphic) return;
  targetGraphic->stateTint = !interactable ? colors.disabled : (isPressed() ? colors.pressed : colors.normal);
}

void Selectable::OnDisable() {
  // Loops over a copy with the member already emptied, so isPressed() is false when the releases
  // run and a listener cannot upset the iteration.
  const std::set<int> held = fingers_;
  fingers_.clear();
  for (int id : held) {
    PointerEventData e;
    e.fingerId = id;
    OnRelease(e);
  }
  selected_ = false;
  ApplyTint();
}

void Selectable::OnCloned(const CloneMap& map) {
  targetGraphic = Remap(targetGraphic, map);
  fingers_.clear();  // the template's presses are not the copy's
  selected_ = false;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (!interactable) return;
  if (!fingers_.insert(e.fingerId).second) return;
  OnPress(e);
  ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // A finger whose press was refused, or that OnDisable already released, gets no release here.
  if (!fingers_.erase(e.fingerId)) return;
  OnRelease(e);
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before the others are switched off; their nested SetIsOn(false) calls skip the group
  // step, so the recursion stops there.
  isOn_ = on;
  UpdateGraphic();
  if (on && group)
    for (Toggle* t : gameObject()->world()->FindObjectsOfType<Toggle>(true))
      if (t != this && t->group == group && t->isOn_) t->SetIsOn(false);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!interactable) return;
  if (isOn_ && group && !group->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  graphic = Remap(graphic, map);
  group = Remap(group, map);
}

}  // namespace eng::ui
