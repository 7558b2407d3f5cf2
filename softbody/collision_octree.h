// The world's collision triangles sorted into an octree, built once per car load from every
// SoftBodyMeshCollider of the scene (SoftBodyMeshColliderManager2::Init).
//
// The root is the cube from -L to L on every axis, L the smallest power of two (at least 1) not below
// the largest absolute corner coordinate. A node is a leaf when its x width is at most 2 or at most 4
// triangles touch it; otherwise it has eight children named by (y half, z half, x half), stored side by
// side in that order (child index = 4y + 2z + x), each holding the parent's triangles whose box touches
// the octant and which pass the triangle/box overlap test. A triangle may sit in several leaves.
//
// Storage is flat: nodes in one array, each leaf's triangle indices a range of one index array, the
// triangles in one array. Only leaves keep their lists; inner nodes keep the count (`touching`).
// A world that would need more than kMaxNodes nodes or kMaxRefs leaf entries (a mod's mesh of huge,
// overlapping triangles) stops splitting there: the remaining nodes become leaves, with a mod log line.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "softbody/soft_body_mesh_collider.h"

class SoftBodyCollisionOctree {
 public:
  using Triangle = SoftBodyMeshCollider::Triangle;

  struct Node {
    eng::Vec3 mn, mx;         // world box
    eng::Vec3 mid;            // centre (split nodes only)
    int32_t parent = -1;      // -1 root
    int32_t children = -1;    // index of child 000; -1 leaf
    int32_t first = 0;        // leaf: first entry in refs()
    int32_t count = 0;        // leaf: entries
    int32_t touching = 0;     // triangles that touch the node
    float Size() const { return mx.x - mn.x; }
    bool leaf() const { return children < 0; }
  };

  static constexpr size_t kMaxNodes = size_t(1) << 21;
  static constexpr size_t kMaxRefs = size_t(1) << 25;

  void Build(std::vector<Triangle> triangles);
  void Clear();

  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<int32_t>& refs() const { return refs_; }
  const std::vector<Triangle>& triangles() const { return triangles_; }
  float rootHalfSize() const { return halfSize_; }
  bool truncated() const { return truncated_; }
  static constexpr int32_t kRoot = 0;

  // Indices (from `list`) of the triangles that touch the box: boxes overlap (touching counts) and the
  // triangle/box test passes.
  void GetTrianglesInAABB(float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
                          const std::vector<int32_t>& list, std::vector<int32_t>& out) const;

 private:
  void BuildNode(int32_t node, std::vector<int32_t>& list);
  std::vector<Node> nodes_;
  std::vector<int32_t> refs_;
  std::vector<Triangle> triangles_;
  std::vector<eng::Vec3> triMin_, triMax_;  // triangle boxes, build time only
  float halfSize_ = 1;
  bool truncated_ = false;
};

// The scene's collision tree. Init gathers the triangles of the colliders (in collider order, after their
// own Init) and builds the tree; the collision pass reads `tree`.
class SoftBodyMeshColliderManager2 {
 public:
  static inline SoftBodyCollisionOctree tree;
  static void Init(const std::vector<SoftBodyMeshCollider*>& colliders);
  // The solver build's step: Init every active collider of the current world, then the tree from them.
  static void InitFromScene();
  static const SoftBodyCollisionOctree::Node* _mainTrianglesGroup() {
    return tree.nodes().empty() ? nullptr : &tree.nodes()[SoftBodyCollisionOctree::kRoot];
  }
};
