/*
 * Turns a position on the car into a point of its surface. SectionAt derives the heights and half
 * widths of the cross-section at z, and Skin walks that outline by s, mirroring x for the side.
 * Subdivide supplies the grid values at which callers sample it. Nothing is cached, so equal
 * inputs give equal points and neighbouring parts meet.
 */
#include "tools/modgen/car_shape.h"

#include <algorithm>
#include <cmath>

namespace modgen::car {

namespace {

struct Key {
  double z, v;
};

// Keys must run from high z to low; beyond either end the end value holds.
double Table(const std::vector<Key>& t, double z) {
  if (z >= t.front().z) return t.front().v;
  for (size_t i = 1; i < t.size(); ++i) {
    if (z >= t[i].z) {
      double u = (z - t[i].z) / (t[i - 1].z - t[i].z);
      return Lerp(t[i].v, t[i - 1].v, Smooth(u) * 0.5 + u * 0.5);
    }
  }
  return t.back().v;
}

// Roof, hood and hatch height from the nose (first) to the tail.
const std::vector<Key> kTop = {{1.90, 0.80}, {1.60, 0.88}, {0.95, 0.96}, {0.30, 1.40}, {0.10, 1.46},
                               {-0.90, 1.45}, {-1.10, 1.40}, {-1.62, 1.00}, {-1.90, 0.95}};

// Returns a floor height, not an offset: 0.32 + 0.37 = 0.69 above the axle. The 0 outside the arch
// loses to the base height in SectionAt's max.
double ArchLift(double z, double centre) {
  const double r = 0.37;
  double d = z - centre;
  if (std::abs(d) >= r) return 0;
  return kWheelY + std::sqrt(r * r - d * d);
}

}  // namespace

Section SectionAt(double z) {
  Section s;
  double az = std::abs(z);
  double base = az > 1.7 ? Lerp(0.24, 0.30, (az - 1.7) / 0.2) : 0.24;
  s.yb = std::max({base, ArchLift(z, kFrontAxleZ), ArchLift(z, kRearAxleZ)});
  // Both branches give 0.84 at z = 0.95, so the belt has no step there.
  s.ybelt = z > 0.95 ? Lerp(0.84, 0.74, (z - 0.95) / 0.95) : 0.84 + 0.06 * (0.95 - z) / 2.85;
  s.ytop = std::max(Table(kTop, z), s.ybelt + 0.04);
  double t = Clamp((az - 1.5) / 0.4, 0, 1);
  s.hw = 0.83 - 0.09 * t * t;
  // Narrows the top as it rises above the belt: half width 0.78 at z = 0.95, but 0.64 under the
  // full roof.
  double g = Clamp((s.ytop - s.ybelt - 0.12) / 0.3, 0, 1);
  s.rw = s.hw - 0.05 - 0.14 * g;
  return s;
}

V3 Skin(double z, double s, int side) {
  Section c = SectionAt(z);
  struct P {
    double s, x, y;
  };
  const P pts[] = {{0.0, 0.0, c.ytop},
                   {kSRoofEdge, c.rw, c.ytop - 0.02},
                   {kSBelt, c.hw, c.ybelt},
                   {kSSill, c.hw, c.yb + 0.10},
                   {kSFloorEdge, c.hw - 0.06, c.yb},
                   {1.0, 0.0, c.yb}};
  s = Clamp(s, 0, 1);
  for (int i = 1; i < 6; ++i) {
    if (s <= pts[i].s || i == 5) {
      double u = (s - pts[i - 1].s) / (pts[i].s - pts[i - 1].s);
      double x = Lerp(pts[i - 1].x, pts[i].x, u);
      double y = Lerp(pts[i - 1].y, pts[i].y, u);
      // A slight outward bulge of the roof and the flanks, fading out at the ends so the caps fit.
      double fade = 1 - Clamp((std::abs(z) - 1.72) / 0.18, 0, 1);
      // Both bulges reach zero where their segment meets the next, so the outline stays closed;
      // the roof's peaks at the centre.
      if (i == 1) y += 0.03 * std::cos(1.5707963267949 * u) * fade;
      if (i == 3) x += 0.025 * std::sin(3.14159265358979 * u) * fade;
      return {side * x, y, z};
    }
  }
  return {0, c.yb, z};
}

// Leaves out the flank bulge, so it matches Skin only where that has faded, at the ends.
double CapHalfWidth(double z, double y) {
  Section c = SectionAt(z);
  if (y <= c.yb) return c.hw - 0.06;
  if (y <= c.yb + 0.10) return Lerp(c.hw - 0.06, c.hw, (y - c.yb) / 0.10);
  if (y <= c.ybelt) return c.hw;
  if (y <= c.ytop - 0.02) return Lerp(c.hw, c.rw, (y - c.ybelt) / std::max(1e-6, c.ytop - 0.02 - c.ybelt));
  return c.rw;
}

std::vector<double> Subdivide(const std::vector<double>& breaks, double maxStep) {
  std::vector<double> b = breaks;
  std::sort(b.begin(), b.end());
  b.erase(std::unique(b.begin(), b.end()), b.end());
  std::vector<double> out;
  for (size_t i = 0; i + 1 < b.size(); ++i) {
    // From 0.30 to 0.82 with step 0.09 gives 5.78, so 6 cells. The 1e-9 stops rounding from adding
    // a cell to an exact fit.
    int n = std::max(1, static_cast<int>(std::ceil((b[i + 1] - b[i]) / maxStep - 1e-9)));
    for (int k = 0; k < n; ++k) out.push_back(b[i] + (b[i + 1] - b[i]) * k / n);
  }
  out.push_back(b.back());
  return out;
}

}  // namespace modgen::car
