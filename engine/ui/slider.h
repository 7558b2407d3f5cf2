// Slider: a value in [minValue, maxValue] set by pressing or dragging along its rectangle, left to
// right. The fill rectangle's right anchor and the handle's anchors follow the normalised value.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace eng::ui {

class Slider : public Selectable, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

  void Start() override { UpdateVisuals(); }
  void OnCloned(const CloneMap& map) override;
  void OnDrag(const PointerEventData& e) override;

 protected:
  void OnPress(const PointerEventData& e) override { SetFromPointer(e.position); }

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace eng::ui
