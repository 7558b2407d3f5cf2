/*
 * Finds the triangles closed by a frame's springs and ties each mesh vertex to the nearest of
 * them, both by exhaustive search. The triangle list from the first function is meant as input to
 * the second, with indices into the same positions. Its order matters, since the earlier triangle
 * wins a tie in distance. Nothing is kept between calls.
 */
#include "binding_reference.h"

#include <cfloat>

#include "engine/core/tasks.h"
#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

namespace SoftBodyBindingReference {

// Takes each spring a-b, looks for a spring from a to some o, then for one joining o and b.
// Springs (0,1), (1,2), (2,0) give {0,2,1} from the first spring; later finds of the same three
// are dropped.
std::vector<SoftBodyFrameTriangle> GetFullTrianglesFromSprings(std::span<const Vec3> positions,
                                                               std::span<const SoftBodyFrameEdge> springs) {
  const int32_t nv = static_cast<int32_t>(positions.size());
  // Must pass before offer, which indexes positions unchecked.
  auto valid = [nv](const SoftBodyFrameEdge& e) { return e.a >= 0 && e.a < nv && e.b >= 0 && e.b < nv; };
  std::vector<SoftBodyFrameTriangle> out;
  auto offer = [&](int32_t a, int32_t o, int32_t b) {
    for (const auto& t : out) {
      const bool hasA = t.p1 == a || t.p2 == a || t.p3 == a;
      const bool hasO = t.p1 == o || t.p2 == o || t.p3 == o;
      const bool hasB = t.p1 == b || t.p2 == b || t.p3 == b;
      // Ignores vertex order, so the first offer fixes the winding.
      const bool sameSet = hasA && hasO && hasB && (a != o && o != b && a != b);
      if (sameSet) return;
    }
    // Squared lengths: sides under 1e-5 are refused, which also catches a repeated index.
    if (geo::SqrMagnitude(positions[a] - positions[o]) < 1e-10f) return;
    if (geo::SqrMagnitude(positions[o] - positions[b]) < 1e-10f) return;
    if (geo::SqrMagnitude(positions[b] - positions[a]) < 1e-10f) return;
    out.push_back({a, o, b});
  };
  for (const auto& s : springs) {
    if (!valid(s)) continue;
    const int32_t a = s.a, b = s.b;
    for (const auto& t : springs) {
      if (!valid(t) || (t.a != a && t.b != a)) continue;
      const int32_t o = t.a == a ? t.b : t.a;
      for (const auto& u : springs)
        if (valid(u) && ((u.a == o && u.b == b) || (u.a == b && u.b == o))) offer(a, o, b);
    }
    for (const auto& t : springs) {
      if (!valid(t) || (t.a != b && t.b != b)) continue;
      const int32_t o = t.a == b ? t.b : t.a;
      for (const auto& u : springs)
        if (valid(u) && ((u.a == o && u.b == a) || (u.a == a && u.b == o))) offer(b, o, a);
    }
  }
  return out;
}

bool BindVertices(std::span<const Vec3> framePositions, std::span<const SoftBodyFrameTriangle> triangles,
                  std::span<const Vec3> x, std::span<const Vec3> normalPoints, std::span<const Vec3> tangentPoints,
                  std::span<const float> tangentW, std::vector<VerticesAdditionalParameters>& out) {
  // Clearing before the resize gives fresh records, with nothing left from an earlier call.
  out.clear();
  int first = -1;
  for (size_t i = 0; i < triangles.size() && first < 0; ++i)
    if (IsBindableTriangle(framePositions, triangles[i])) first = static_cast<int>(i);
  if (first < 0) return false;
  SoftBodyPartFrame frame;  // only its positions are read by BindToTriangle
  frame.positions.assign(framePositions.begin(), framePositions.end());
  out.resize(x.size());
  // Each index writes only its own record, so the tasks need no lock.
  eng::ParallelFor(0, x.size(), [&](size_t i) {
    float best = FLT_MAX;
    int chosen = -1;
    for (size_t k = 0; k < triangles.size(); ++k) {
      const auto& t = triangles[k];
      if (!IsBindableTriangle(framePositions, t)) continue;
      const Vec3 c = geo::ClosestPointFromPointToTriangle(x[i], framePositions[t.p1], framePositions[t.p2],
                                                          framePositions[t.p3]);
      const float d = geo::SqrMagnitude(c - x[i]);
      // Strictly less, so distances 4, 1, 1 choose index 1, not 2.
      if (d < best) {
        best = d;
        chosen = static_cast<int>(k);
      }
    }
    // Reached when no distance compares below FLT_MAX, as with a NaN coordinate.
    if (chosen < 0) chosen = first;
    SoftBodyBinding::BindToTriangle(frame, triangles[chosen], x[i], normalPoints[i], tangentPoints[i], out[i]);
    out[i].tangentW = i < tangentW.size() ? tangentW[i] : 1.0f;
  });
  return true;
}

}  // namespace SoftBodyBindingReference
