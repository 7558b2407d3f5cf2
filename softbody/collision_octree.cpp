/*
 * Turns the scene's collider triangles into the static octree. The manager gathers the triangles
 * and hands them to Build, which filters them, sizes a cube around the origin and recurses through
 * BuildNode; each split asks GetTrianglesInAABB which of the parent's triangles reach an octant.
 * Leaves append their indices to refs_, so those indices refer to the filtered triangles_, not to
 * the caller's list.
 */
#include "softbody/collision_octree.h"

#include <cfloat>
#include <cmath>

#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

void SoftBodyCollisionOctree::Clear() {
  nodes_.clear();
  refs_.clear();
  triangles_.clear();
  halfSize_ = 1;
  truncated_ = false;
}

void SoftBodyCollisionOctree::Build(std::vector<Triangle> triangles) {
  Clear();
  triangles_ = std::move(triangles);
  // An infinite corner would make the root cube infinite, so such triangles go before anything is
  // measured or indexed.
  std::erase_if(triangles_, [](const Triangle& t) {
    return !eng::IsFinite(t.VertexID1) || !eng::IsFinite(t.VertexID2) || !eng::IsFinite(t.VertexID3);
  });
  for (auto& t : triangles_)
    if (t.SurfaceType < 0 || t.SurfaceType > 3) t.SurfaceType = 3;
  const size_t n = triangles_.size();
  triMin_.resize(n);
  triMax_.resize(n);
  float extreme = 0;
  for (size_t i = 0; i < n; ++i) {
    const Triangle& t = triangles_[i];
    geo::GetAABBForTriangle(t.VertexID1, t.VertexID2, t.VertexID3, triMin_[i], triMax_[i]);
    for (int k = 0; k < 3; ++k) extreme = std::fmax(extreme, std::fmax(std::abs(triMin_[i][k]), std::abs(triMax_[i][k])));
  }
  // An extreme of 300 gives 512, so the root is 1024 wide and nine halvings reach the leaf width
  // of 2; an extreme of exactly 256 stays 256.
  float l = 1;
  while (l < extreme && std::isfinite(l)) l *= 2;
  halfSize_ = l;

  std::vector<int32_t> all(n);
  for (size_t i = 0; i < n; ++i) all[i] = static_cast<int32_t>(i);
  nodes_.push_back({});
  nodes_[0].mn = Vec3(-l);
  nodes_[0].mx = Vec3(l);
  nodes_[0].parent = -1;
  BuildNode(kRoot, all);
  if (truncated_)
    ModLog::Log("World collision mesh too dense near " + std::to_string(nodes_.size()) +
                    " tree nodes: splitting stopped early", "orange");
  // Once these are empty, GetTrianglesInAABB computes each triangle's box itself.
  triMin_.clear();
  triMin_.shrink_to_fit();
  triMax_.clear();
  triMax_.shrink_to_fit();
}

void SoftBodyCollisionOctree::BuildNode(int32_t node, std::vector<int32_t>& list) {
  Node& self = nodes_[node];
  self.touching = static_cast<int32_t>(list.size());
  // Allows for the worst case, in which all eight children keep the whole list: 1000 triangles
  // need room for 8000 entries.
  const bool budget = nodes_.size() + 8 <= kMaxNodes && refs_.size() + list.size() * 8 <= kMaxRefs;
  if (!(self.mx.x - self.mn.x > 2) || list.size() <= 4 || !budget) {
    // Only a node that would otherwise have split counts as cut short.
    if (!budget && list.size() > 4 && self.mx.x - self.mn.x > 2) truncated_ = true;
    self.first = static_cast<int32_t>(refs_.size());
    self.count = static_cast<int32_t>(list.size());
    refs_.insert(refs_.end(), list.begin(), list.end());
    return;
  }
  // Copied because the push_back calls below may reallocate nodes_ and leave self dangling;
  // children is set before them for the same reason.
  const Vec3 mn = self.mn, mx = self.mx, mid = (mn + mx) * 0.5f;
  self.mid = mid;
  const int32_t first = static_cast<int32_t>(nodes_.size());
  self.children = first;
  for (int c = 0; c < 8; ++c) {
    Node child;
    // For example c = 5 is the upper y, lower z, upper x octant.
    const int y = (c >> 2) & 1, z = (c >> 1) & 1, x = c & 1;
    child.mn = Vec3(x ? mid.x : mn.x, y ? mid.y : mn.y, z ? mid.z : mn.z);
    child.mx = Vec3(x ? mx.x : mid.x, y ? mx.y : mid.y, z ? mx.z : mid.z);
    child.parent = node;
    nodes_.push_back(child);
  }
  // One buffer serves all eight octants, as each recursion is done with it before the next refill.
  std::vector<int32_t> sub;
  for (int c = 0; c < 8; ++c) {
    const Node& child = nodes_[first + c];
    GetTrianglesInAABB(child.mn.x, child.mx.x, child.mn.y, child.mx.y, child.mn.z, child.mx.z, list, sub);
    BuildNode(first + c, sub);
  }
}

void SoftBodyCollisionOctree::GetTrianglesInAABB(float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
                                                 const std::vector<int32_t>& list, std::vector<int32_t>& out) const {
  out.clear();
  const Vec3 bmin(minX, minY, minZ), bmax(maxX, maxY, maxZ);
  for (int32_t i : list) {
    const Triangle& t = triangles_[i];
    Vec3 tmin, tmax;
    if (i < static_cast<int32_t>(triMin_.size())) {
      tmin = triMin_[i];
      tmax = triMax_[i];
    } else {
      geo::GetAABBForTriangle(t.VertexID1, t.VertexID2, t.VertexID3, tmin, tmax);
    }
    // The cheap box test spares most distant triangles the costlier exact one.
    if (!geo::IsAABBIntersectAABB(tmin, tmax, bmin, bmax)) continue;
    if (!geo::IsVerticesGroupColliderCrossTriangle(bmin, bmax, t.VertexID1, t.VertexID2, t.VertexID3)) continue;
    out.push_back(i);
  }
}

void SoftBodyMeshColliderManager2::Init(const std::vector<SoftBodyMeshCollider*>& colliders) {
  std::vector<SoftBodyCollisionOctree::Triangle> all;
  for (const auto* c : colliders)
    if (c) all.insert(all.end(), c->Triangles.begin(), c->Triangles.end());
  tree.Build(std::move(all));
}

void SoftBodyMeshColliderManager2::InitFromScene() {
  std::vector<SoftBodyMeshCollider*> colliders;
  // With no current world the list stays empty, and Build still makes a root: one leaf with no
  // entries.
  if (eng::World::Current()) colliders = eng::FindObjectsOfType<SoftBodyMeshCollider>();
  for (auto* c : colliders) c->Init();
  Init(colliders);
}
