// ScrollRect: moves its content inside a viewport by drag and by the wheel. The viewport (with a
// RectMask2D) clips the content; with MovementType::Clamped the content never leaves the viewport:
// content smaller than the viewport sits at its top-left, larger content cannot expose empty space.
// Normalised positions: 0 shows the bottom (left) end of the content, 1 the top (right) end.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // null: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float scrollSensitivity = 40.0f;  // UI units per wheel notch
  UiEvent<Vec2> onValueChanged;     // normalised position

  float verticalNormalizedPosition() const;
  float horizontalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  void SetHorizontalNormalizedPosition(float v);
  // Moves the content the least that brings `item` (a descendant of the content) inside the viewport.
  void ScrollIntoView(const RectTransform* item);
  // Moves the content back inside the viewport (Clamped only).
  void Clamp();

  void LateUpdate() override { Clamp(); }
  void OnCloned(const CloneMap& map) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnScroll(Vec2 delta) override;

 private:
  RectTransform* view() const;
  // Content and viewport extents along an axis, in the content parent's units.
  bool Extents(int axis, float& contentMin, float& contentMax, float& viewMin, float& viewMax) const;
  void MoveBy(Vec2 delta);  // content parent's units
  Vec2 dragStartContent_{0, 0};
  Vec2 dragStartLocal_{0, 0};
};

}  // namespace eng::ui
