/*
 * Scrolls by changing the content's anchoredPosition, with distances measured in the units of the
 * content's parent. Extents gives the content's and the viewport's edges in that space, and
 * clamping and the normalised positions are worked out from them. Drag, wheel and ScrollIntoView
 * all go through MoveBy, which clamps and then raises onValueChanged. The two position setters and
 * the Clamp in LateUpdate write the position without raising it.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace eng::ui {

RectTransform* ScrollRect::view() const { return viewport ? viewport : gameObject()->GetComponent<RectTransform>(); }

// False when the content, the viewport or the content's parent rectangle is missing; the four
// outputs are then left unset and must not be read.
bool ScrollRect::Extents(int axis, float& cMin, float& cMax, float& vMin, float& vMax) const {
  RectTransform* v = view();
  if (!content || !v) return false;
  RectTransform* parent = content->parentRect();
  if (!parent) return false;
  // Content corners in its parent's space, viewport corners mapped into the same space.
  const Rect pr = parent->rect();
  const Rect cr = content->RectIn(pr);
  const Mat3 cm = content->localMatrix(pr);
  const Rect cb = Bounds(cm, cr);
  // Goes from viewport space to the screen and back down into the content parent's space, so the
  // viewport need not be the content's direct parent.
  const Mat3 toParent = glm::inverse(parent->localToScreen()) * v->localToScreen();
  const Rect vb = Bounds(toParent, v->rect());
  cMin = axis == 0 ? cb.x : cb.y;
  cMax = axis == 0 ? cb.x + cb.width : cb.y + cb.height;
  vMin = axis == 0 ? vb.x : vb.y;
  vMax = axis == 0 ? vb.x + vb.width : vb.y + vb.height;
  return true;
}

void ScrollRect::Clamp() {
  if (movementType != MovementType::Clamped || !content) return;
  Vec2 shift(0, 0);
  for (int axis = 0; axis < 2; ++axis) {
    float cMin, cMax, vMin, vMax;
    if (!Extents(axis, cMin, cMax, vMin, vMax)) return;
    // Content that fits is pinned to the left and top edges. Larger content moves just far enough
    // to close a gap: with a viewport of 0..100, content at -250..50 shifts right by 50.
    const bool fits = cMax - cMin <= vMax - vMin;
    if (axis == 0) {
      if (fits || cMin > vMin)
        shift.x = vMin - cMin;  // left edges together
      else if (cMax < vMax)
        shift.x = vMax - cMax;
    } else {
      if (fits || cMax < vMax)
        shift.y = vMax - cMax;  // top edges together
      else if (cMin > vMin)
        shift.y = vMin - cMin;
    }
  }
  // Ignores rounding noise, so the clamp in each LateUpdate does not keep nudging content that
  // already rests at an edge.
  if (std::abs(shift.x) > 1e-4f || std::abs(shift.y) > 1e-4f) content->anchoredPosition += shift;
}

void ScrollRect::ScrollIntoView(const RectTransform* item) {
  RectTransform* v = view();
  RectTransform* parent = content ? content->parentRect() : nullptr;
  if (!item || !v || !parent) return;
  const Mat3 toParent = glm::inverse(parent->localToScreen());
  const Rect ib = Bounds(toParent * item->localToScreen(), item->rect());
  const Rect vb = Bounds(toParent * v->localToScreen(), v->rect());
  // Per axis: the item's far edge back to the viewport's edge it passed, the top (left) one first.
  const auto shift = [](float iMin, float iMax, float vMin, float vMax, bool topFirst) {
    // Y grows upwards, so the edge to favour is the maximum vertically and the minimum
    // horizontally; `topFirst` swaps the tests accordingly. An item at 120..150 above a viewport
    // of 0..100 gives -50.
    if (topFirst ? iMax > vMax : iMin < vMin) return topFirst ? vMax - iMax : vMin - iMin;
    if (topFirst ? iMin < vMin : iMax > vMax) return topFirst ? vMin - iMin : vMax - iMax;
    return 0.0f;
  };
  const Vec2 d(shift(ib.x, ib.x + ib.width, vb.x, vb.x + vb.width, false),
               shift(ib.y, ib.y + ib.height, vb.y, vb.y + vb.height, true));
  if (d != Vec2(0, 0)) MoveBy(d);
}

void ScrollRect::MoveBy(Vec2 delta) {
  if (!content) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  content->anchoredPosition += delta;
  // Clamping comes before the event, so listeners get the position actually reached. The event is
  // raised even when the clamp has undone the whole move.
  Clamp();
  onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

static float Normalized(float cMin, float cMax, float vMin, float vMax) {
  const float range = (cMax - cMin) - (vMax - vMin);
  // Content that fits has no scroll range; returning here also avoids a division by zero.
  if (range <= 0) return 0;
  // Content at -200..100 in a viewport of 0..100 has a range of 200, and (0 + 200) / 200 = 1, the
  // top end.
  return std::clamp((vMin - cMin) / range, 0.0f, 1.0f);
}

float ScrollRect::verticalNormalizedPosition() const {
  float cMin, cMax, vMin, vMax;
  return Extents(1, cMin, cMax, vMin, vMax) ? Normalized(cMin, cMax, vMin, vMax) : 0.0f;
}

float ScrollRect::horizontalNormalizedPosition() const {
  float cMin, cMax, vMin, vMax;
  return Extents(0, cMin, cMax, vMin, vMax) ? Normalized(cMin, cMax, vMin, vMax) : 0.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
  float cMin, cMax, vMin, vMax;
  if (!Extents(1, cMin, cMax, vMin, vMax)) return;
  const float range = (cMax - cMin) - (vMax - vMin);
  if (range <= 0) return;
  // Normalized solved for the content's minimum: with vMin 0, a range of 200 and n = 0.25, it
  // belongs at -50. Limiting n to 0..1 keeps the content within its clamped range.
  const float wantMin = vMin - std::clamp(n, 0.0f, 1.0f) * range;
  content->anchoredPosition.y += wantMin - cMin;
}

void ScrollRect::SetHorizontalNormalizedPosition(float n) {
  float cMin, cMax, vMin, vMax;
  if (!Extents(0, cMin, cMax, vMin, vMax)) return;
  const float range = (cMax - cMin) - (vMax - vMin);
  if (range <= 0) return;
  const float wantMin = vMin - std::clamp(n, 0.0f, 1.0f) * range;
  content->anchoredPosition.x += wantMin - cMin;
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!content || !content->parentRect()) return;
  dragStartContent_ = content->anchoredPosition;
  // From the press point, so the content stays under the finger across the drag threshold.
  dragStartLocal_ = content->parentRect()->ScreenToLocal(e.pressPosition);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!content || !content->parentRect()) return;
  const Vec2 local = content->parentRect()->ScreenToLocal(e.position);
  // Measured from the start of the drag rather than from the last event, so movement lost to
  // clamping is not forgotten: a finger 50 units past the end must come back 50 before the content
  // follows.
  const Vec2 target = dragStartContent_ + (local - dragStartLocal_);
  MoveBy(target - content->anchoredPosition);
}

void ScrollRect::OnScroll(Vec2 delta) {
  // Wheel up shows what is above: the content moves down.
  Vec2 d(delta.x, -delta.y);
  if (vertical && !horizontal) d = {0, -delta.y};
  // With a sensitivity of 40, a delta.y of 1 moves the content by -40, which is down; MoveBy drops
  // the axes that are switched off.
  MoveBy(d * scrollSensitivity);
}

// Both pointers go through the clone map, since a copy holding the original's pointers would
// scroll the original's content.
void ScrollRect::OnCloned(const CloneMap& map) {
  content = Remap(content, map);
  viewport = Remap(viewport, map);
}

}  // namespace eng::ui
