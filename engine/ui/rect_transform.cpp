/*
 * Resolves a UI rectangle by walking up the parents: rect() sizes an object from its parent's
 * rect(), and localToScreen() multiplies the parent's matrix by localMatrix(). Both recursions end
 * at a root canvas, which supplies the screen rectangle and the identity matrix, or at an object
 * without a parent rectangle, which is laid out in a default Rect. Nothing is cached, and
 * localToScreen() asks for rect() again at each level, so deep nesting costs more than one walk.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace eng::ui {

namespace {

// Rotation about the screen axis and the X/Y scale of a transform.
Mat3 RotationScaleOf(const Transform* t) {
  // The angle is read off the turned X axis: a quarter turn about Z sends (1, 0, 0) to (0, 1, 0),
  // and atan2(1, 0) gives 90 degrees.
  const Vec3 x = t->localRotation() * Vec3(1, 0, 0);
  const float angle = std::atan2(x.y, x.x);
  const Vec3 s = t->localScale();
  return RotationScale2D(angle, {s.x, s.y});
}

bool IsRootCanvas(const RectTransform* r) {
  return r->parentRect() == nullptr && r->gameObject()->GetComponent<Canvas>() != nullptr;
}

Rect ScreenRect(const RectTransform* r) {
  const Canvas* c = r->gameObject()->GetComponent<Canvas>();
  const Vec2 s = c->screenSize();
  return {0, 0, s.x, s.y};
}

}  // namespace

// Looks one level up and no further, so a plain object between two rectangles cuts the chain.
RectTransform* RectTransform::parentRect() const {
  const Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  // There is no early exit: a canvas higher up replaces a nested one, so the topmost wins.
  for (const Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vec2 a0 = parent.min() + anchorMin * parent.size();
  const Vec2 a1 = parent.min() + anchorMax * parent.size();
  // With a parent 800 wide, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the width is 780 and x
  // is -390.
  const Vec2 size = (a1 - a0) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Mat3 RectTransform::localMatrix(const Rect& parent) const {
  const Vec2 a0 = parent.min() + anchorMin * parent.size();
  const Vec2 a1 = parent.min() + anchorMax * parent.size();
  const Vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition;
  return Translation2D(pivotPos) * RotationScaleOf(transform());
}

Rect RectTransform::rect() const {
  if (IsRootCanvas(this)) return ScreenRect(this);
  const RectTransform* p = parentRect();
  const Rect pr = p ? p->rect() : Rect{};
  return RectIn(pr);
}

Mat3 RectTransform::localToScreen() const {
  if (IsRootCanvas(this)) return Mat3(1.0f);
  const RectTransform* p = parentRect();
  if (!p) return localMatrix(Rect{});
  return p->localToScreen() * localMatrix(p->rect());
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const { return Apply(glm::inverse(localToScreen()), screen); }

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  const Rect r = rect();
  const Mat3 m = localToScreen();
  out[0] = Apply(m, {r.x, r.y});
  out[1] = Apply(m, {r.x, r.y + r.height});
  out[2] = Apply(m, {r.x + r.width, r.y + r.height});
  out[3] = Apply(m, {r.x + r.width, r.y});
}

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt) {
  anchorMin = anchorMax = anchor;
  pivot = pivotAt;
  anchoredPosition = pos;
  sizeDelta = size;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* p = parentRect();
  const float parentSize = p ? p->rect().size()[axis] : 0.0f;
  // Solves the size formula of RectIn for sizeDelta: anchors 0 and 1 in a parent of 800 need -500
  // for a size of 300.
  sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
}

}  // namespace eng::ui
