// RectTransform: the layout of a UI object inside its parent's rectangle. The object's Transform
// still holds rotation (about the screen axis, its local Z) and scale; the rectangle itself comes
// from anchors, pivot, anchored position and size delta, as follows (parent space, parent's pivot at 0):
//   anchor corners   a0 = parent.min + anchorMin * parent.size, a1 = parent.min + anchorMax * parent.size
//   size             (a1 - a0) + sizeDelta
//   pivot position   a0 + (a1 - a0) * pivot + anchoredPosition
// A root Canvas's rectangle is the whole screen in pixels. Everything is computed on demand from the
// parent chain, so a change anywhere shows at the next query without a layout pass.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace eng::ui {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  // Local space (pivot at the origin) to screen pixels, and back.
  Mat3 localToScreen() const;
  Vec2 ScreenToLocal(Vec2 screen) const;
  bool ContainsScreenPoint(Vec2 screen) const { return rect().Contains(ScreenToLocal(screen)); }
  // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const;

  RectTransform* parentRect() const;
  // The root canvas above (or on) this object; null when there is none.
  Canvas* rootCanvas() const;

  // Transform of this rectangle inside its parent: pivot translation, rotation, scale.
  Mat3 localMatrix(const Rect& parent) const;
  // This rectangle for a given parent rectangle.
  Rect RectIn(const Rect& parent) const;

  // Helpers for building layouts.
  void Stretch(float inset = 0);  // fill the parent, `inset` units in from every edge
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  // Fixed size at an anchor point: anchors and pivot at `anchor`, anchored position `pos`.
  void Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt);
  void Place(Vec2 anchor, Vec2 pos, Vec2 size) { Place(anchor, pos, size, anchor); }
  // Sets the size along one axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
};

}  // namespace eng::ui
