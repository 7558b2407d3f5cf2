/*
 * Keeps a constrained value and mirrors it in the anchors of the fill and the handle. Presses and
 * drags both become a fraction of the rectangle's width, which goes through SetValue like a change
 * made by code.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace eng::ui {

float Slider::Constrain(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = RoundHalfEven(v);
  return v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for a reversed range: with minValue 10, maxValue 0 and value 2.5 it gives -7.5 /
  // -10 = 0.75.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float old = value_;
  SetValueWithoutNotify(v);
  // Compares constrained values, so a drag that stays within one whole-number step notifies
  // nobody.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin.x = 0;
    fillRect->anchorMax.x = n;
  }
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = n;
}

void Slider::SetFromPointer(Vec2 screen) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt || !interactable) return;
  const Rect r = rt->rect();
  if (r.width <= 0) return;
  const Vec2 local = rt->ScreenToLocal(screen);
  // r.x is the left edge in local space: with r.x = -240 and width 480, local.x = 120 gives 0.75.
  SetNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e.position); }

void Slider::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  fillRect = Remap(fillRect, map);
  handleRect = Remap(handleRect, map);
}

}  // namespace eng::ui
