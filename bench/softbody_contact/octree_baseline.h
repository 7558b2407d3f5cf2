// The world-collision octree the game used before its bounding-volume tree, kept for side-by-side
// figures only: a copy of its build (2 m leaves, node and leaf-entry budgets, depth-first) and of its
// pass (per-group node cache, climb, descent by the split point, leaf lists). Not used by the game.
#pragma once

#include <cstdint>
#include <vector>

#include "softbody/world_collisions.h"

class BaselineOctree {
 public:
  using Triangle = SoftBodyMeshCollider::Triangle;
  struct Node {
    eng::Vec3 mn, mx, mid;
    int32_t parent = -1, children = -1, first = 0, count = 0;
    bool leaf() const { return children < 0; }
  };
  static constexpr size_t kMaxNodes = size_t(1) << 21;
  static constexpr size_t kMaxRefs = size_t(1) << 25;

  // Stops with `refused` set instead of recursing forever when a split no longer shrinks the box (the
  // old build overflowed the stack there).
  void Build(std::vector<Triangle> triangles);
  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<int32_t>& refs() const { return refs_; }
  const std::vector<Triangle>& triangles() const { return triangles_; }
  bool truncated() const { return truncated_; }
  bool refused() const { return refused_; }
  size_t bytes() const;

 private:
  void BuildNode(int32_t node, std::vector<int32_t>& list);
  std::vector<Node> nodes_;
  std::vector<int32_t> refs_;
  std::vector<Triangle> triangles_;
  std::vector<eng::Vec3> triMin_, triMax_;
  bool truncated_ = false, refused_ = false;
};

class BaselineOctreeCollisions {
 public:
  void Set(const BaselineOctree* tree, std::vector<SoftBodyVerticesGroupCollider> groups);
  int MeshColliderConstraintsSolve(const SoftBodyCollisionVertices& v, const eng::Vec3& offset);
  SoftBodyWorldCollisions::Stats stats;

 private:
  int32_t FindNode(size_t group, const eng::Vec3& offset);
  int Descend(int32_t node, const SoftBodyVerticesGroupCollider& g, const SoftBodyCollisionVertices& v,
              const eng::Vec3& offset);
  int Calculate(const SoftBodyVerticesGroupCollider& g, const int32_t* triangles, int32_t count,
                const SoftBodyCollisionVertices& v, const eng::Vec3& offset);
  const BaselineOctree* tree_ = nullptr;
  std::vector<SoftBodyVerticesGroupCollider> groups_;
  std::vector<int32_t> node_;  // per group, the cached node
};
