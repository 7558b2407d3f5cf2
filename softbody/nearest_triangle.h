// Nearest frame triangle of a point, as the plain scan over the triangle list finds it: the smallest
// squared distance to ClosestPointFromPointToTriangle, the first of equal distances winning, distances
// not below the largest float never chosen. A bounding-volume tree over the triangles prunes the scan.
//
// Exactness: the tree only skips a node whose lower distance bound is strictly above the best distance
// so far, and a tied triangle with a lower index still replaces the best, so the answer is the scan's
// whenever no bound exceeds a computed distance. Within a leaf, a triangle is skipped the same way when
// its plane alone is farther than the best distance. Computed closest points stray from their triangle by
// rounding, so every triangle's box is padded by a bound on that error: a few ulps of the coordinates'
// magnitude, plus the drift of a rounded normal, which grows as the triangle thins (edge x magnitude x
// extent / |cross|). Thin triangles thus get large boxes and are simply tested more often.
//
// Degenerate triangles (unit normal zero: |(P2 - P1) x (P3 - P1)| <= 0.00001) are never candidates: their
// plane coordinates have no basis (the coefficients would divide by zero).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "softbody/frame_triangles.h"

class SoftBodyNearestTriangle {
 public:
  // The error bound holds for queries inside the frame's box grown by its diagonal (at least 1) on every
  // side; a query outside it falls back to the scan. Both spans must outlive the index.
  void Build(std::span<const eng::Vec3> positions, std::span<const SoftBodyFrameTriangle> triangles);
  // Index into the triangle list, or -1 when there is no candidate. `hint` (an index into the triangle
  // list, for example the previous answer of a nearby point) only makes the search faster.
  int Nearest(const eng::Vec3& x, int hint = -1) const;
  int candidateCount() const { return static_cast<int>(tris_.size()); }

  // The plain scan over the bindable triangles.
  static int NearestByScan(std::span<const eng::Vec3> positions, std::span<const SoftBodyFrameTriangle> triangles,
                           const eng::Vec3& x);

 private:
  struct Node {
    eng::Vec3 mn, mx;
    int32_t first;  // inner: index of the left child (right = first + 1); leaf: first entry in order_
    int32_t count;  // leaf: entries; inner: 0
  };
  struct Tri {
    eng::Vec3 p1, p2, p3;
    eng::Vec3 normal;  // unit normal
    float pad;         // rounding bound of a computed closest point (see the file comment)
    int32_t index;     // in the caller's triangle list
  };
  void BuildTree(std::vector<eng::Vec3>& mn, std::vector<eng::Vec3>& mx, std::vector<eng::Vec3>& centre);

  std::vector<Node> nodes_;
  std::vector<Tri> tris_;  // candidates in tree order
  std::vector<int32_t> slot_;  // triangle list index -> position in tris_, -1 not a candidate
  eng::Vec3 queryMin_{0}, queryMax_{0};
  std::span<const eng::Vec3> positions_;
  std::span<const SoftBodyFrameTriangle> triangles_;
};

// True when the triangle can be bound to (it has a unit normal).
bool IsBindableTriangle(std::span<const eng::Vec3> positions, const SoftBodyFrameTriangle& t);
