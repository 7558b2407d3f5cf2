/*
 * Collides groups of vertices with a triangle mesh through an octree whose leaves hold triangle
 * indices. Build makes a cube around the origin and splits it recursively. A solve then takes each
 * group in turn, refreshes its box, finds the smallest node that contains it, starting from the
 * node of the last solve, and tests the leaves below that node. The tree stays in world
 * coordinates while vertices are in solver coordinates, so `offset` is added to nodes and
 * triangles on the way. Hits move the vertices at once, so later triangles and groups see the
 * corrected positions.
 */
#include "octree_baseline.h"

#include <cmath>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

void BaselineOctree::Build(std::vector<Triangle> triangles) {
  nodes_.clear();
  refs_.clear();
  truncated_ = refused_ = false;
  triangles_ = std::move(triangles);
  // An infinite coordinate would make the root cube infinite, and no midpoint could then split it.
  std::erase_if(triangles_, [](const Triangle& t) {
    return !eng::IsFinite(t.VertexID1) || !eng::IsFinite(t.VertexID2) || !eng::IsFinite(t.VertexID3);
  });
  const size_t n = triangles_.size();
  triMin_.resize(n);
  triMax_.resize(n);
  float extreme = 0;
  for (size_t i = 0; i < n; ++i) {
    const Triangle& t = triangles_[i];
    geo::GetAABBForTriangle(t.VertexID1, t.VertexID2, t.VertexID3, triMin_[i], triMax_[i]);
    for (int k = 0; k < 3; ++k)
      extreme = std::fmax(extreme, std::fmax(std::abs(triMin_[i][k]), std::abs(triMax_[i][k])));
  }
  // The half size is the first power of two that reaches the farthest coordinate: 300 gives 512.
  // Nine halvings then take the 1024 wide root down to the 2 wide nodes that are no longer split.
  float l = 1;
  while (l < extreme && std::isfinite(l)) l *= 2;
  std::vector<int32_t> all(n);
  for (size_t i = 0; i < n; ++i) all[i] = static_cast<int32_t>(i);
  nodes_.push_back({});
  nodes_[0].mn = Vec3(-l);
  nodes_[0].mx = Vec3(l);
  BuildNode(0, all);
  triMin_ = {};
  triMax_ = {};
}

void BaselineOctree::BuildNode(int32_t node, std::vector<int32_t>& list) {
  // This reference dies when push_back below reallocates nodes_. The bounds are therefore copied,
  // `mid` and `children` are written before the pushes, and the children are read back by index.
  Node& self = nodes_[node];
  // Reserves for the worst case, in which every child receives every triangle: a list of 100 needs
  // room for 800 references.
  const bool budget = nodes_.size() + 8 <= kMaxNodes && refs_.size() + list.size() * 8 <= kMaxRefs;
  const Vec3 mn = self.mn, mx = self.mx, mid = (mn + mx) * 0.5f;
  // At large coordinates the midpoint can round onto an edge of the box; a child would then be as
  // big as its parent and the recursion would not end.
  const bool shrinks = mid.x > mn.x && mid.x < mx.x && mid.y > mn.y && mid.y < mx.y && mid.z > mn.z && mid.z < mx.z;
  // Nodes are cubes, so the x width stands for all three. Written as !(width > 2), the test also
  // makes a leaf of a node whose width is NaN.
  if (!(self.mx.x - self.mn.x > 2) || list.size() <= 4 || !budget || !shrinks) {
    if (!budget && list.size() > 4 && self.mx.x - self.mn.x > 2) truncated_ = true;
    if (!shrinks && list.size() > 4 && self.mx.x - self.mn.x > 2) refused_ = true;
    self.first = static_cast<int32_t>(refs_.size());
    self.count = static_cast<int32_t>(list.size());
    refs_.insert(refs_.end(), list.begin(), list.end());
    return;
  }
  self.mid = mid;
  const int32_t first = static_cast<int32_t>(nodes_.size());
  self.children = first;
  for (int c = 0; c < 8; ++c) {
    Node child;
    // Bit 2 of the child number is the upper y half, bit 1 z and bit 0 x, so child 5 is high y,
    // low z, high x. Descend computes the same numbers and must change together with this.
    const int y = (c >> 2) & 1, z = (c >> 1) & 1, x = c & 1;
    child.mn = Vec3(x ? mid.x : mn.x, y ? mid.y : mn.y, z ? mid.z : mn.z);
    child.mx = Vec3(x ? mx.x : mid.x, y ? mx.y : mid.y, z ? mx.z : mid.z);
    child.parent = node;
    nodes_.push_back(child);
  }
  std::vector<int32_t> sub;
  for (int c = 0; c < 8; ++c) {
    const Vec3 bmin = nodes_[first + c].mn, bmax = nodes_[first + c].mx;
    sub.clear();
    for (int32_t i : list) {
      const Triangle& t = triangles_[i];
      // The cheap box test goes first. A triangle that crosses several children is listed in each
      // of them.
      if (!geo::IsAABBIntersectAABB(triMin_[i], triMax_[i], bmin, bmax)) continue;
      if (!geo::IsVerticesGroupColliderCrossTriangle(bmin, bmax, t.VertexID1, t.VertexID2, t.VertexID3)) continue;
      sub.push_back(i);
    }
    BuildNode(first + c, sub);
  }
}

size_t BaselineOctree::bytes() const {
  return nodes_.capacity() * sizeof(Node) + refs_.capacity() * sizeof(int32_t) +
         triangles_.capacity() * sizeof(Triangle);
}

// The tree is not owned and must outlive its use here. Call this again after a rebuild, since the
// remembered nodes index the old tree; the reset puts each group back at the root.
void BaselineOctreeCollisions::Set(const BaselineOctree* tree, std::vector<SoftBodyVerticesGroupCollider> groups) {
  tree_ = tree;
  groups_ = std::move(groups);
  node_.assign(groups_.size(), 0);
}

// Climbs until the node contains the group's box or is the root, then goes down while some child
// contains it whole. A group that leaves the root cube gets the root. The box must be up to date
// before the call.
int32_t BaselineOctreeCollisions::FindNode(size_t group, const Vec3& offset) {
  const auto& nodes = tree_->nodes();
  const auto& g = groups_[group];
  int32_t node = node_[group];
  const Vec3 gmin = g.min(), gmax = g.max();
  while (nodes[node].parent >= 0 &&
         !geo::IsAABBInsideAABB(gmin, gmax, nodes[node].mn + offset, nodes[node].mx + offset))
    node = nodes[node].parent;
  for (bool moved = true; moved;) {
    moved = false;
    const auto& n = nodes[node];
    if (n.leaf()) break;
    for (int c = 0; c < 8; ++c) {
      const auto& child = nodes[n.children + c];
      if (geo::IsAABBInsideAABB(gmin, gmax, child.mn + offset, child.mx + offset)) {
        node = n.children + c;
        moved = true;
        break;
      }
    }
  }
  node_[group] = node;
  return node;
}

int BaselineOctreeCollisions::Descend(int32_t node, const SoftBodyVerticesGroupCollider& g,
                                      const SoftBodyCollisionVertices& v, const Vec3& offset) {
  const auto& n = tree_->nodes()[node];
  if (n.leaf()) return n.count > 0 ? Calculate(g, tree_->refs().data() + n.first, n.count, v, offset) : 0;
  const Vec3 m = n.mid + offset;
  int hits = 0;
  for (int y = 0; y < 2; ++y) {
    // Only the middle planes decide. With the plane at 2, a box from 1 to 3 enters both halves and
    // one from 2 to 3 only the upper. A NaN bound fails both comparisons and enters neither.
    if (y == 0 ? !(g.MinY < m.y) : !(m.y <= g.MaxY)) continue;
    for (int z = 0; z < 2; ++z) {
      if (z == 0 ? !(m.z > g.MinZ) : !(m.z <= g.MaxZ)) continue;
      for (int x = 0; x < 2; ++x) {
        if (x == 0 ? !(m.x > g.MinX) : !(m.x <= g.MaxX)) continue;
        hits += Descend(n.children + 4 * y + 2 * z + x, g, v, offset);
      }
    }
  }
  return hits;
}

// Triangles listed in several leaves are not filtered out: each visit tests them again, against
// the positions left by the previous one.
int BaselineOctreeCollisions::Calculate(const SoftBodyVerticesGroupCollider& g, const int32_t* triangles, int32_t count,
                                        const SoftBodyCollisionVertices& v, const Vec3& offset) {
  const auto& tris = tree_->triangles();
  const Vec3 gmin = g.min(), gmax = g.max();
  int hard = 0;
  for (int32_t k = 0; k < count; ++k) {
    const auto& t = tris[triangles[k]];
    const Vec3 v1 = t.VertexID1 + offset, v2 = t.VertexID2 + offset, v3 = t.VertexID3 + offset;
    if (!geo::IsVerticesGroupColliderCrossTriangle(gmin, gmax, v1, v2, v3)) continue;
    ++stats.trianglesTested;
    const Vec3 n = geo::Cross(v2 - v1, v3 - v1);
    const float w = geo::Dot(n, n);
    // SurfaceType indexes the table directly, so it must be a valid entry.
    const float surfaceFriction = SoftBodyWorldCollisions::kSurfaceFrictionsBySurfaceType[t.SurfaceType];
    for (int32_t i : g.Vertices) {
      if (!v.IsWithCollision[i]) continue;
      ++stats.segmentsTested;
      Vec3 c, q, a;
      if (!geo::IsLineCrossTriangle(v.SavedPosition[i], v.Position[i], v1, v2, v3, n, w, c, q, a)) continue;
      ++stats.hits;
      const float speed = std::sqrt(geo::Dot(v.Velocity[i], v.Velocity[i]));
      // The speed factor is 1 at rest, 0.4 at speed 20, and tends to 0.1. With f = 0 the vertex
      // lands on q + a, with f = 1 on c + a.
      const float f = surfaceFriction * (speed + 100) / (10 * speed + 100) * v.Friction[i];
      v.Position[i] = q * (1 - f) + c * f + a;
      if (v.MaterialType[i] == 1) {
        // The flag is only ever set here, so the caller clears it before a pass. When several
        // triangles are hit, the last one's contact data remains.
        v.IsNowCollided[i] = 1;
        v.NowCollidedSurfaceNormal[i] = a;
        v.NowCollidedSpeedDirectionBySurfaceVector[i] = q - c;
        v.NowCollidedSurfaceType[i] = t.SurfaceType;
      } else if (v.MaterialType[i] == 0) {
        // Measured after the correction, so this is the distance the vertex really covers in the
        // step.
        if (geo::SqrMagnitude(v.Position[i] - v.SavedPosition[i]) > SoftBodyWorldCollisions::kHardHitSqrDistance)
          ++hard;
      }
    }
  }
  return hard;
}

int BaselineOctreeCollisions::MeshColliderConstraintsSolve(const SoftBodyCollisionVertices& v, const Vec3& offset) {
  stats = {};
  if (!tree_ || tree_->nodes().empty() || tree_->triangles().empty()) return 0;
  int hard = 0;
  for (size_t k = 0; k < groups_.size(); ++k) {
    auto& g = groups_[k];
    // The box takes in both the current and the saved positions, as each test runs along the
    // segment between them.
    g.CalculateAABB({v.Position.base, v.Position.stride}, &v.SavedPosition);
    hard += Descend(FindNode(k, offset), g, v, offset);
  }
  return hard;
}
