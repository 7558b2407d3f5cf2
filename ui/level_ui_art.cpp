/*
 * Draws the textures of the driving controls on the CPU from shapes given as distance functions.
 * Shape helpers return a function from point to distance, other helpers combine or mirror such
 * functions, and Painter::Fill evaluates the result at every pixel and blends it over what is
 * there, so later fills cover earlier ones. The public functions first try a static weak cache; on
 * a miss they paint, let Finish build the texture and store it. The caches own nothing, so callers
 * must hold the returned pointer.
 */
#include "ui/level_ui_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/math.h"

namespace level_ui_art {

namespace {

using eng::Vec2;
using Sdf = std::function<float(Vec2)>;  // signed distance in texture pixels, negative inside

constexpr float kPi = 3.14159265358979f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Straight-alpha painter over a square texture; coordinates are in units of the texture side (0..1,
// y up), distances are converted to pixels for the coverage ramp.
class Painter {
 public:
  // Pixels start as transparent white: Blend gives them no weight, and unpainted ones add no dark
  // fringe when the texture is filtered.
  Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, eng::Color(1, 1, 1, 0)) {}

  // The shorter side is one unit, so a 16 by 128 texture spans 0..1 across and 0..8 up.
  float scale() const { return static_cast<float>(std::min(w_, h_)); }

  void Fill(const Sdf& sdf, const eng::Color& c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Vec2 p{(x + 0.5f) / scale(), (y + 0.5f) / scale()};
        // Shapes return distances in units, scaled to pixels here. An edge through the pixel
        // centre gives 0.5, a quarter pixel inside gives 0.75, and half a pixel or more outside
        // gives 0.
        const float cov = std::clamp(0.5f - sdf(p) * scale(), 0.0f, 1.0f);
        if (cov <= 0) continue;
        Blend(px_[static_cast<size_t>(y) * w_ + x], c, cov);
      }
  }

  eng::Texture2DPtr Finish(const char* name) const {
    auto tex = std::make_shared<eng::Texture2D>(w_, h_, eng::TextureFormat::RGBA32, true);
    tex->name = name;
    tex->SetWrapMode(eng::TextureWrapMode::Clamp);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) tex->SetPixel(x, y, px_[static_cast<size_t>(y) * w_ + x]);
    tex->Apply();
    return tex;
  }

 private:
  // Source-over for straight alpha: colours are weighted by alpha, then divided by the resulting
  // alpha. Opaque ink at half coverage over an empty pixel gives alpha 0.5 with the ink's colour
  // unchanged.
  static void Blend(eng::Color& d, const eng::Color& s, float cov) {
    const float a = s.a * cov;
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (s.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (s.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (s.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
  }

  int w_, h_;
  std::vector<eng::Color> px_;
};

// ---- shapes (unit coordinates) ----

Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return glm::length(p - c) - r; };
}
Sdf Ring(Vec2 c, float r, float width) {
  return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - width / 2; };
}
// t is the nearest point's position along the segment; clamping it to 0..1 makes the ends round. a
// and b must differ, since their squared distance is the divisor.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}
Sdf Segment(Vec2 a, Vec2 b, float width) {
  return [=](Vec2 p) { return SegmentDistance(p, a, b) - width / 2; };
}
// Open polyline of round-capped strokes.
Sdf Stroke(std::vector<Vec2> pts, float width) {
  return [pts = std::move(pts), width](Vec2 p) {
    float d = 1e9f;
    for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i - 1], pts[i]));
    return d - width / 2;
  };
}
// half includes the rounding, so radius must not exceed its smaller side. With half 0.1 both ways
// and radius 0.02, a point 0.12 right of the centre has q.x 0.04 and distance 0.04 - 0.02 = 0.02.
Sdf Box(Vec2 c, Vec2 half, float radius) {
  return [=](Vec2 p) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
// Convex polygon, corners counter-clockwise; exact inside, a close bound outside.
Sdf Convex(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](Vec2 p) {
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      const Vec2 e = glm::normalize(b - a);
      // Cross is positive to the left of an edge, the inner side for counter-clockwise corners,
      // hence the sign change. Taking the largest value means a point must be inside all edges;
      // clockwise corners would break this.
      d = std::max(d, Cross(e, p - a) * -1.0f);
    }
    return d;
  };
}
// Arc stroke from a0 to a1 degrees (counter-clockwise), round caps.
Sdf Arc(Vec2 c, float r, float a0, float a1, float width) {
  // One straight piece per 4 degrees, but at least 8: a 300 degree sweep takes 75.
  const int n = std::max(8, static_cast<int>(std::abs(a1 - a0) / 4));
  std::vector<Vec2> pts;
  for (int i = 0; i <= n; ++i) {
    const float a = (a0 + (a1 - a0) * i / n) * kPi / 180;
    pts.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
  }
  return Stroke(std::move(pts), width);
}
Sdf Union(std::initializer_list<Sdf> parts) {
  // Copied because the list's storage ends with the caller's expression, while the shape is
  // evaluated later.
  std::vector<Sdf> v(parts);
  return [v](Vec2 p) {
    float d = 1e9f;
    for (const Sdf& s : v) d = std::min(d, s(p));
    return d;
  };
}
Sdf Subtract(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
// Mirrors about x = 0.5 by moving the sample point, so Convex corners keep their counter-clockwise
// order. This fits square textures only.
Sdf Mirror(Sdf s) {
  return [=](Vec2 p) { return s({1 - p.x, p.y}); };
}
Sdf FlipY(Sdf s) {
  return [=](Vec2 p) { return s({p.x, 1 - p.y}); };
}

// ---- pictograms ----

const eng::Color kInk(0.96f, 0.97f, 1.0f, 1);
const eng::Color kGreen(0.35f, 0.95f, 0.45f, 1);
const eng::Color kAmber(1.0f, 0.72f, 0.2f, 1);
const eng::Color kRed(1.0f, 0.35f, 0.3f, 1);
const eng::Color kBlue(0.6f, 0.85f, 1.0f, 1);
constexpr float kLine = 0.055f;  // stroke width of line pictograms

Sdf ArrowRight() {
  return Convex({{0.30f, 0.24f}, {0.74f, 0.5f}, {0.30f, 0.76f}});
}
// Turn-signal arrow: a stem and a head.
Sdf SignalRight() {
  return Union({Box({0.40f, 0.5f}, {0.14f, 0.07f}, 0.01f), Convex({{0.52f, 0.30f}, {0.78f, 0.5f}, {0.52f, 0.70f}})});
}
// Curved arrow sweeping to the left over a head (look left).
Sdf LookLeftArrow() {
  return Union({Arc({0.5f, 0.36f}, 0.25f, 25, 150, kLine),
                Convex({{0.14f, 0.50f}, {0.27f, 0.32f}, {0.39f, 0.50f}}),
                Circle({0.5f, 0.36f}, 0.09f)});
}
// A pedal pad with grip ridges, hanging from its lever: the arm rises from the pad's top to a pivot
// near the top edge, as a pedal hangs under the dashboard.
Sdf Pedal(Vec2 half) {
  const Vec2 c{0.5f, 0.42f};
  const float ridge = half.x * 0.6f;
  Sdf ridges = Union({Box(c + Vec2(0, half.y * 0.5f), {ridge, 0.016f}, 0.008f), Box(c, {ridge, 0.016f}, 0.008f),
                      Box(c - Vec2(0, half.y * 0.5f), {ridge, 0.016f}, 0.008f)});
  // The pivot is fixed and the arm starts at the pad's top, so the arm adapts to the pad: it
  // starts at y 0.67 for Gas and 0.57 for Brake.
  const Vec2 top = c + Vec2(0, half.y), pivot{0.62f, 0.84f};
  Sdf arm = Union({Stroke({top, top + Vec2(0, 0.08f), pivot}, 0.06f), Circle(pivot, 0.05f)});
  return Union({Subtract(Box(c, half, 0.05f), ridges), arm});
}
// An eye over a circling arrow: the view changes.
Sdf ViewCycle() {
  const Vec2 c{0.5f, 0.58f};
  Sdf lens = [=](Vec2 p) {
    return std::max(glm::length(p - (c + Vec2(0, 0.2f))) - 0.32f, glm::length(p - (c - Vec2(0, 0.2f))) - 0.32f);
  };
  Sdf eyeOutline = [lens](Vec2 p) { return std::abs(lens(p)) - kLine / 2; };
  Sdf arrow = Union({Arc({0.5f, 0.5f}, 0.36f, 205, 335, kLine),
                     Convex({{0.78f, 0.25f}, {0.86f, 0.38f}, {0.70f, 0.38f}})});
  return Union({eyeOutline, Circle(c, 0.085f), arrow});
}
Sdf Clock(bool plus) {
  Sdf face = Union({Ring({0.44f, 0.52f}, 0.22f, kLine), Segment({0.44f, 0.52f}, {0.44f, 0.66f}, kLine),
                    Segment({0.44f, 0.52f}, {0.54f, 0.46f}, kLine)});
  Sdf sign = Segment({0.66f, 0.24f}, {0.84f, 0.24f}, kLine * 1.2f);
  if (plus) sign = Union({sign, Segment({0.75f, 0.15f}, {0.75f, 0.33f}, kLine * 1.2f)});
  return Union({face, sign});
}
Sdf Chevrons() {  // two upward chevrons
  return Union({Stroke({{0.30f, 0.40f}, {0.5f, 0.60f}, {0.70f, 0.40f}}, kLine * 1.4f),
                Stroke({{0.30f, 0.58f}, {0.5f, 0.78f}, {0.70f, 0.58f}}, kLine * 1.4f),
                Segment({0.32f, 0.26f}, {0.68f, 0.26f}, kLine * 1.4f)});
}

void DrawIcon(Painter& p, Icon icon) {
  switch (icon) {
    case Icon::Gas: p.Fill(Pedal({0.15f, 0.25f}), kInk); break;
    case Icon::Brake: p.Fill(Pedal({0.28f, 0.15f}), kInk); break;
    case Icon::Right: p.Fill(ArrowRight(), kInk); break;
    case Icon::Left: p.Fill(Mirror(ArrowRight()), kInk); break;
    case Icon::Handbrake:
      // The upright, the small half arc and the two short joins at y 0.60 and 0.51 form a P inside
      // the ring.
      p.Fill(Union({Ring({0.5f, 0.5f}, 0.2f, kLine), Arc({0.5f, 0.5f}, 0.31f, 130, 230, kLine),
                    Arc({0.5f, 0.5f}, 0.31f, -50, 50, kLine), Segment({0.46f, 0.40f}, {0.46f, 0.60f}, kLine * 0.9f),
                    Arc({0.50f, 0.555f}, 0.045f, -90, 90, kLine * 0.9f), Segment({0.46f, 0.60f}, {0.50f, 0.60f}, kLine * 0.9f),
                    Segment({0.46f, 0.51f}, {0.50f, 0.51f}, kLine * 0.9f)}),
             kRed);
      break;
    case Icon::Lights:
      p.Fill(Union({Arc({0.56f, 0.5f}, 0.17f, -90, 90, kLine), Segment({0.56f, 0.33f}, {0.56f, 0.67f}, kLine),
                    Segment({0.20f, 0.62f}, {0.44f, 0.62f}, kLine), Segment({0.20f, 0.50f}, {0.44f, 0.50f}, kLine),
                    Segment({0.20f, 0.38f}, {0.44f, 0.38f}, kLine)}),
             kBlue);
      break;
    case Icon::Camera: p.Fill(ViewCycle(), kInk); break;
    case Icon::LookLeft: p.Fill(LookLeftArrow(), kInk); break;
    case Icon::LookRight: p.Fill(Mirror(LookLeftArrow()), kInk); break;
    case Icon::TurnRight: p.Fill(SignalRight(), kGreen); break;
    case Icon::TurnLeft: p.Fill(Mirror(SignalRight()), kGreen); break;
    case Icon::Hazard: {
      // Scaling about (0.5, 0.5), close to the triangle's middle, lets a subtracted smaller copy
      // leave a nearly even band; scales 1 and 0.68 leave about 0.06 at the base.
      auto tri = [](float s) {
        return Convex({{0.5f - 0.30f * s, 0.5f - 0.19f * s}, {0.5f + 0.30f * s, 0.5f - 0.19f * s}, {0.5f, 0.5f + 0.33f * s}});
      };
      p.Fill(Subtract(tri(1.0f), tri(0.68f)), kRed);
      p.Fill(Subtract(tri(0.5f), tri(0.2f)), kRed);
      break;
    }
    case Icon::Engine:
      // 420 degrees is 60 again, so the arc runs the long way round and leaves a gap from 60 to
      // 120 degrees at the top for the stem.
      p.Fill(Union({Arc({0.5f, 0.47f}, 0.22f, 120, 420, kLine * 1.2f), Segment({0.5f, 0.52f}, {0.5f, 0.76f}, kLine * 1.2f)}),
             kAmber);
      break;
    case Icon::GearUp: p.Fill(Chevrons(), kInk); break;
    case Icon::GearDown: p.Fill(FlipY(Chevrons()), kInk); break;
    case Icon::Pause:
      p.Fill(Union({Box({0.40f, 0.5f}, {0.06f, 0.2f}, 0.02f), Box({0.60f, 0.5f}, {0.06f, 0.2f}, 0.02f)}), kInk);
      break;
    case Icon::TimeUp: p.Fill(Clock(true), kInk); break;
    case Icon::TimeDown: p.Fill(Clock(false), kInk); break;
    // The number of icons, not an icon; Pad must not be given it, as it would index past the
    // cache.
    case Icon::Count: break;
  }
}

constexpr int kPadSize = 128;
constexpr int kDialSize = 256;

}  // namespace

eng::Texture2DPtr Pad(Icon icon) {
  static std::array<std::weak_ptr<eng::Texture2D>, static_cast<size_t>(Icon::Count)> cache;
  auto& slot = cache[static_cast<size_t>(icon)];
  if (auto t = slot.lock()) return t;
  Painter p(kPadSize, kPadSize);
  const Vec2 c{0.5f, 0.5f};
  p.Fill(Box(c, {0.47f, 0.47f}, 0.16f), eng::Color(0.07f, 0.08f, 0.11f, 0.55f));
  // Covers distances from -0.024 to 0, so the rim lies inside the pad's edge, about 3 pixels wide.
  p.Fill([outer = Box(c, {0.47f, 0.47f}, 0.16f)](Vec2 q) { return std::abs(outer(q) + 0.012f) - 0.012f; },
         eng::Color(1, 1, 1, 0.75f));
  DrawIcon(p, icon);
  auto t = p.Finish("ui pad");
  // The slot is weak, so t has to stay alive as the owner until it is returned.
  slot = t;
  return t;
}

eng::Texture2DPtr PadLamp() {
  static std::weak_ptr<eng::Texture2D> slot;
  if (auto t = slot.lock()) return t;
  Painter p(kPadSize, kPadSize);
  const Sdf outer = Box({0.5f, 0.5f}, {0.47f, 0.47f}, 0.16f);
  // A glow fading inwards from a bright rim, in layers.
  for (int i = 5; i >= 1; --i) {
    // Each layer runs from the edge inwards to its inset, so overlap grows towards the edge: at
    // depth 0.04 four layers give 1 - 0.88^4, about 0.40, and at 0.11 a single one gives 0.12.
    const float inset = 0.025f * i;
    p.Fill([outer, inset](Vec2 q) { return std::abs(outer(q) + inset / 2) - inset / 2; },
           eng::Color(1, 1, 1, 0.12f));
  }
  p.Fill([outer](Vec2 q) { return std::abs(outer(q) + 0.016f) - 0.016f; }, eng::Color(1, 1, 1, 1));
  auto t = p.Finish("ui pad lamp");
  slot = t;
  return t;
}

eng::Texture2DPtr Dial(float startDeg, float sweepDeg, int majorTicks, int minorPerMajor, float redFraction) {
  static std::map<std::tuple<float, float, int, int, float>, std::weak_ptr<eng::Texture2D>> cache;
  auto& slot = cache[{startDeg, sweepDeg, majorTicks, minorPerMajor, redFraction}];
  if (auto t = slot.lock()) return t;
  Painter p(kDialSize, kDialSize);
  const Vec2 c{0.5f, 0.5f};
  p.Fill(Circle(c, 0.49f), eng::Color(0.05f, 0.06f, 0.08f, 0.72f));
  p.Fill(Ring(c, 0.475f, 0.012f), eng::Color(1, 1, 1, 0.8f));
  const float end = startDeg - sweepDeg;
  // Angles fall along the scale, so its last part lies just above end: start 225, sweep 270 and
  // fraction 0.1 give -45 to -18. Drawn before the ticks, which therefore stay visible on top.
  if (redFraction > 0) p.Fill(Arc(c, 0.405f, end, end + sweepDeg * redFraction, 0.035f), kRed);
  // The minimums of 1 keep the divisors below from being 0. With 8 major intervals of 5 minor
  // steps there are 40 steps, so 41 ticks, 9 of them major.
  const int steps = std::max(1, majorTicks * std::max(1, minorPerMajor));
  for (int i = 0; i <= steps; ++i) {
    const bool major = i % std::max(1, minorPerMajor) == 0;
    const float a = (startDeg - sweepDeg * i / steps) * kPi / 180;
    const Vec2 dir{std::cos(a), std::sin(a)};
    const float inner = major ? 0.36f : 0.40f;
    p.Fill(Segment(c + dir * inner, c + dir * 0.445f, major ? 0.02f : 0.01f), kInk);
  }
  auto t = p.Finish("ui dial");
  slot = t;
  return t;
}

eng::Texture2DPtr Needle() {
  static std::weak_ptr<eng::Texture2D> slot;
  if (auto t = slot.lock()) return t;
  Painter p(16, 128);  // unit = 16 pixels wide, 8 units tall
  // The needle narrows from about 11 pixels at its base to about 2 at the tip.
  p.Fill(Convex({{0.15f, 0.45f}, {0.85f, 0.45f}, {0.56f, 7.9f}, {0.44f, 7.9f}}), eng::Color(1.0f, 0.36f, 0.2f, 1));
  auto t = p.Finish("ui needle");
  slot = t;
  return t;
}

eng::Texture2DPtr Disc() {
  static std::weak_ptr<eng::Texture2D> slot;
  if (auto t = slot.lock()) return t;
  Painter p(64, 64);
  // Radius 0.47 leaves about 2 pixels of margin, so the soft edge is not cut off.
  p.Fill(Circle({0.5f, 0.5f}, 0.47f), eng::Color(1, 1, 1, 1));
  auto t = p.Finish("ui disc");
  slot = t;
  return t;
}

}  // namespace level_ui_art
