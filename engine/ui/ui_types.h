// Small value types shared by the UI: rectangles in a RectTransform's local space, 2D affine matrices
// (glm::mat3 acting on (x, y, 1)), and event lists that components expose to game code.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace eng::ui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool Overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  static Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
};

inline Vec2 Apply(const Mat3& m, Vec2 p) {
  const Vec3 r = m * Vec3(p, 1.0f);
  return {r.x, r.y};
}
inline Mat3 Translation2D(Vec2 t) {
  Mat3 m(1.0f);
  m[2] = Vec3(t, 1.0f);
  return m;
}
inline Mat3 RotationScale2D(float radians, Vec2 s) {
  const float c = std::cos(radians), n = std::sin(radians);
  Mat3 m(1.0f);
  m[0] = Vec3(c * s.x, n * s.x, 0);
  m[1] = Vec3(-n * s.y, c * s.y, 0);
  return m;
}
// Screen-space bounding box of a local rectangle.
inline Rect Bounds(const Mat3& m, const Rect& r) {
  const Vec2 c[4] = {Apply(m, {r.x, r.y}), Apply(m, {r.x, r.y + r.height}), Apply(m, {r.x + r.width, r.y + r.height}),
                     Apply(m, {r.x + r.width, r.y})};
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A list of callbacks, invoked in the order added. Copied along with its component by Instantiate.
template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;
  void AddListener(Fn f) { fns_.push_back(std::move(f)); }
  void RemoveAllListeners() { fns_.clear(); }
  size_t listenerCount() const { return fns_.size(); }
  void Invoke(Args... args) const {
    // Copy: a listener may add or remove listeners.
    const std::vector<Fn> fns = fns_;
    for (const Fn& f : fns) f(args...);
  }

 private:
  std::vector<Fn> fns_;
};

}  // namespace eng::ui
