// The triangle/box overlap test decides which triangles a group is tested against and which octants hold
// a triangle; a wrong "disjoint" lets vertices fall through the world. Checked against clipping the
// triangle by the box's six planes (overlap when something is left), on random pairs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;

namespace {

bool OverlapByClipping(const Vec3& mn, const Vec3& mx, const Vec3& a, const Vec3& b, const Vec3& c) {
  std::vector<Vec3> poly = {a, b, c};
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const float bound = side ? mx[axis] : mn[axis];
      auto inside = [&](const Vec3& p) { return side ? p[axis] <= bound : p[axis] >= bound; };
      std::vector<Vec3> out;
      for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3 &p = poly[i], &q = poly[(i + 1) % poly.size()];
        if (inside(p)) out.push_back(p);
        if (inside(p) != inside(q)) out.push_back(p + (q - p) * ((bound - p[axis]) / (q[axis] - p[axis])));
      }
      poly = std::move(out);
      if (poly.empty()) return false;
    }
  return true;
}

}  // namespace

TEST(TriangleBox, AgreesWithClipping) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> c(-2, 2), size(0.05f, 1.5f);
  int overlaps = 0, disagreements = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec3 centre(c(rng) * 0.3f, c(rng) * 0.3f, c(rng) * 0.3f), half(size(rng), size(rng), size(rng));
    const Vec3 a(c(rng), c(rng), c(rng)), b(c(rng), c(rng), c(rng)), d(c(rng), c(rng), c(rng));
    const bool sat = SoftBodyFromPointToTriangle::IsVerticesGroupColliderCrossTriangle(centre - half, centre + half, a, b, d);
    const bool clip = OverlapByClipping(centre - half, centre + half, a, b, d);
    overlaps += clip;
    disagreements += sat != clip;
  }
  EXPECT_GT(overlaps, 2000);
  EXPECT_LT(overlaps, 18000);
  EXPECT_EQ(disagreements, 0);
}

TEST(TriangleBox, TouchingCountsAsOverlap) {
  const Vec3 mn(0, 0, 0), mx(1, 1, 1);
  struct Case {
    Vec3 a, b, c;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, true},              // lies in the top face
      {{-1, 2, 0}, {0, 1, 0.5f}, {-1, 2, 1}, true},         // touches the top edge x = 0, y = 1
      {{0, 1.001f, 0}, {1, 1.001f, 0}, {0, 1.001f, 1}, false},  // just above
      {{2.1f, 0, 0.5f}, {3, 3, 0.5f}, {0, 2.1f, 0.5f}, false},  // beyond the edge x = y = 1: only an edge axis separates
  };
  for (const auto& k : cases)
    EXPECT_EQ(SoftBodyFromPointToTriangle::IsVerticesGroupColliderCrossTriangle(mn, mx, k.a, k.b, k.c), k.overlap);
}
