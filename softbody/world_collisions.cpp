/*
 * Puts vertices that crossed a world triangle during a solver step back on its surface. Ahead of
 * the steps, vertex ids are split into groups by octant, and SetGroups takes the groups over. Each
 * pass then boxes a group's moves, gathers the tree's triangles near that box, sorts them into map
 * order and collides them in turn. Corrections go straight into the solver's positions, so a later
 * triangle sees what an earlier one moved and the order affects the result.
 */
#include "softbody/world_collisions.h"

#include <algorithm>
#include <cmath>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

void SoftBodyVerticesGroupCollider::CalculateAABB(const SoftBodyStrided<const Vec3>& positions,
                                                  const SoftBodyStrided<const Vec3>* savedPositions) {
  // Locals, not the members, so the bounds stay in registers; std::min / std::max compile to single
  // instructions where fmin / fmax would be library calls.
  float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX, z0 = FLT_MAX, z1 = -FLT_MAX;
  auto grow = [&](const Vec3& p) {
    // The running bound has to stay the first argument: a NaN coordinate makes the comparison
    // false, and the first argument is returned unchanged.
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
    z0 = std::min(z0, p.z);
    z1 = std::max(z1, p.z);
  };
  for (int32_t i : Vertices) grow(positions[i]);
  if (savedPositions)
    for (int32_t i : Vertices) grow((*savedPositions)[i]);
  MinX = x0;
  MaxX = x1;
  MinY = y0;
  MaxY = y1;
  MinZ = z0;
  MaxZ = z1;
}

void SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(std::span<const Vec3> positions,
                                                                        std::span<const int32_t> ids,
                                                                        std::vector<SoftBodyVerticesGroupCollider>& out) {
  if (ids.size() <= kMaxVertices) {
    if (ids.empty()) return;
    SoftBodyVerticesGroupCollider g;
    g.Vertices.assign(ids.begin(), ids.end());
    out.push_back(std::move(g));
    return;
  }
  Vec3 mn(FLT_MAX), mx(-FLT_MAX);
  for (int32_t i : ids) {
    mn = glm::min(mn, positions[i]);
    mx = glm::max(mx, positions[i]);
  }
  const Vec3 mid = (mn + mx) * 0.5f;
  std::vector<int32_t> octant[8];
  for (int32_t i : ids) {
    const Vec3& p = positions[i];
    // With mid at the origin, (1, 0, -2) is above it only in x and goes to octant 1, while (1, 2,
    // 3) goes to 1 + 2 + 4 = 7.
    const int o = (p.x > mid.x ? 1 : 0) + (p.z > mid.z ? 2 : 0) + (p.y > mid.y ? 4 : 0);
    octant[o].push_back(i);
  }
  for (auto& o : octant) {
    // 200 vertices at one point all land in octant 0, and recursing would repeat that split
    // without end, so this group may exceed kMaxVertices.
    if (o.size() == ids.size()) {  // no split: every vertex shares the octant
      SoftBodyVerticesGroupCollider g;
      g.Vertices = std::move(o);
      out.push_back(std::move(g));
      return;
    }
  }
  for (auto& o : octant)
    if (!o.empty()) AddNewSoftBodyVerticesGroupCollider(positions, o, out);
}

void SoftBodyWorldCollisions::SetGroups(std::vector<SoftBodyVerticesGroupCollider> groups, int32_t vertexCount) {
  groups_ = std::move(groups);
  total = {};
  // The pass indexes the solver's arrays by these ids unchecked, so vertexCount must not exceed
  // their length. A group emptied here stays in the list.
  for (auto& g : groups_)
    std::erase_if(g.Vertices, [vertexCount](int32_t i) { return i < 0 || i >= vertexCount; });
}

// Calculate pushes along an unnormalised n, hence its sqrt(w) and 1 / w. With |n| = 2, a vertex
// 1e-6 behind has front = -2e-6, the factor is (2e-5 + 2e-6) / 4 = 5.5e-6, and the move is 1.1e-5.
constexpr float kRestingLift = 1e-5f;  // m

int SoftBodyWorldCollisions::Calculate(const SoftBodyVerticesGroupCollider& g, const int32_t* triangles,
                                       int32_t count, const SoftBodyCollisionVertices& v, const Vec3& offset) const {
  const auto& tris = tree_->triangles();
  const Vec3 gmin = g.min(), gmax = g.max();
  int hard = 0;
  for (int32_t k = 0; k < count; ++k) {
    const auto& t = tris[triangles[k]];
    const Vec3 v1 = t.VertexID1 + offset, v2 = t.VertexID2 + offset, v3 = t.VertexID3 + offset;
    if (!geo::IsVerticesGroupColliderCrossTriangle(gmin, gmax, v1, v2, v3)) continue;
    ++pass_.trianglesTested;
    // n keeps its raw length and w is that length squared, so a projection onto the normal needs
    // only a division by w, no square root.
    const Vec3 n = geo::Cross(v2 - v1, v3 - v1);
    const float w = geo::Dot(n, n);
    const float surfaceFriction = kSurfaceFrictionsBySurfaceType[t.SurfaceType];
    for (int32_t i : g.Vertices) {
      if (!v.IsWithCollision[i]) continue;
      ++pass_.segmentsTested;
      Vec3 c, q, a;
      if (!geo::IsLineCrossTriangle(v.SavedPosition[i], v.Position[i], v1, v2, v3, n, w, c, q, a)) continue;
      ++pass_.hits;
      // A tyre's grip falls with its slide along the surface, not with the speed at which a vertex of the
      // turning tyre comes down onto it (at speed most of a rolling tyre's vertex velocity).
      Vec3 velocity = v.Velocity[i];
      if (v.MaterialType[i] == 1) velocity = velocity - n * (geo::Dot(velocity, n) / w);
      const float speed = std::sqrt(geo::Dot(velocity, velocity));
      // At speed 0 the speed factor is 100 / 100 = 1, at 10 it is 110 / 200 = 0.55, and it nears
      // 0.1 as speed grows. A larger f moves the result from q towards c.
      const float f = surfaceFriction * (speed + 100) / (10 * speed + 100) * v.Friction[i];
      v.Position[i] = q * (1 - f) + c * f + a;
      // Rounding can leave a vertex resting on the plane a hair behind it, and it would then pass through
      // the triangle on the next step: it stays kRestingLift in front instead.
      if (const float front = geo::Dot(v.Position[i] - v1, n); front < 0)
        v.Position[i] = v.Position[i] + n * ((kRestingLift * std::sqrt(w) - front) / w);
      if (v.MaterialType[i] == 1) {
        v.IsNowCollided[i] = 1;
        v.NowCollidedSurfaceNormal[i] = a;
        v.NowCollidedSpeedDirectionBySurfaceVector[i] = q - c;
        v.NowCollidedSurfaceType[i] = t.SurfaceType;
      } else if (v.MaterialType[i] == 0) {
        // Measured after the vertex is put back, and once per triangle hit, so one vertex can
        // count more than once in a step.
        if (geo::SqrMagnitude(v.Position[i] - v.SavedPosition[i]) > kHardHitSqrDistance) ++hard;
      }
    }
  }
  return hard;
}

int SoftBodyWorldCollisions::MeshColliderConstraintsSolve(const SoftBodyCollisionVertices& v, const Vec3& offset) {
  pass_ = {};
  if (!tree_ || tree_->nodes().empty()) {
    stats = pass_;
    return 0;
  }
  const int32_t* mapIndex = tree_->sourceIndex().data();
  int hard = 0;
  for (auto& g : groups_) {
    g.CalculateAABB({v.Position.base, v.Position.stride}, &v.SavedPosition);
    int n = 0;
    auto collide = [&] {
      std::sort(candidates_.begin(), candidates_.begin() + n);
      for (int k = 0; k < n; ++k) sorted_[k] = static_cast<int32_t>(candidates_[k] & 0xffffffffu);
      hard += Calculate(g, sorted_.data(), n, v, offset);
      n = 0;
    };
    tree_->ForEachLeafTouching(g.min(), g.max(), offset, [&](int32_t first, int32_t count) {
      for (int32_t k = first; k < first + count; ++k) {
        // Flushing before the write keeps n inside the scratch arrays: 1500 candidates are
        // collided as 1024 and then 476.
        if (n == kCandidateChunk) collide();
        // The map index fills the high half and so decides the sort: map 3, tree 40 comes before
        // map 5, tree 9.
        candidates_[n++] = uint64_t(uint32_t(mapIndex[k])) << 32 | uint32_t(k);
      }
    });
    if (n > 0) collide();
  }
  stats = pass_;
  total.trianglesTested += pass_.trianglesTested;
  total.segmentsTested += pass_.segmentsTested;
  total.hits += pass_.hits;
  return hard;
}
