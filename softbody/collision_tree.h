// The world's collision triangles in a bounding-volume tree, built once from every SoftBodyMeshCollider
// of the scene (mesh_collider_manager.h) and read by the collision pass of every car.
//
// Why a tree over the triangles rather than a subdivision of space: every triangle is stored once, so
// the build time and the memory follow the triangle count (60 to 70 bytes a triangle) whatever the map's
// area or the length of its triangles, and nothing is ever cut short for a budget. The octree this
// replaces listed a long road triangle in every 2 m leaf it crossed and ran out of nodes on large maps.
//
// Build: binned surface-area split (16 bins, fewer for a smaller range, of the triangles' box centres on
// the axis where they spread most; the bins' bounds are the halves' bounds, so a level costs two passes
// over its triangles), leaves of at most kLeafSize triangles; below kSahDepth levels, or where every
// centre coincides, the split is at the median, so the depth stays bounded for any input. The top of the
// tree is split on the calling thread (bins filled in parallel), the subtrees below kTaskSize triangles
// are built in parallel and then laid out in a fixed order. Every decision depends on the triangles alone
// (centre, then input index, breaks ties), so a map gives the same tree on every run, machine and thread
// count (and the pass collides its candidates in map order, whatever the tree). Node boxes and bin
// arithmetic use the corners' own floats and doubles, so any finite coordinates build.
//
// Query: depth first, left child before right, every leaf whose box (shifted by the floating origin)
// touches the query box; a leaf's triangles are in input order. The shifted node box holds the shifted
// corners exactly (rounding is monotonic), so no triangle whose box touches the query box is missed.
//
// Storage is flat: nodes in one array (children side by side), triangles in tree order in another.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "softbody/soft_body_mesh_collider.h"

class SoftBodyCollisionTree {
 public:
  using Triangle = SoftBodyMeshCollider::Triangle;

  // A triangle as the pass reads it: the world corners in the mesh's index order and the surface 0..3.
  struct Tri {
    eng::Vec3 VertexID1, VertexID2, VertexID3;
    int32_t SurfaceType = 3;
  };
  static_assert(sizeof(Tri) == 40);

  struct Node {
    eng::Vec3 mn;   // world box of the node's triangles
    int32_t first;  // inner: index of the left child (the right one follows it); leaf: first in triangles()
    eng::Vec3 mx;
    int32_t count;  // leaf: triangles (at least 1); inner: 0
    bool leaf() const { return count > 0; }
  };
  static_assert(sizeof(Node) == 32);

  static constexpr int kLeafSize = 4;
  static constexpr int kSahDepth = 40;        // deeper nodes split at the median
  static constexpr int kStackSize = 128;      // query stack; the build keeps the depth below it
  static constexpr int32_t kTaskSize = 8192;  // subtrees of at most this many triangles build as one task
  // Triangles with a corner farther than this on an axis are refused: past it the segment test's squared
  // normal overflows a float.
  static constexpr float kMaxCoordinate = 1e9f;

  // Finite corners within kMaxCoordinate.
  static bool IsCollidable(const Triangle& t);

  // Builds from the triangles in list order; triangles that are not collidable are left out, a surface
  // type outside 0..3 is taken as 3.
  void Build(std::span<const Triangle> triangles);
  // The same from several lists taken as one, in order (the scene's colliders, without a joined copy).
  void Build(std::span<const std::span<const Triangle>> lists);
  void Clear();

  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<Tri>& triangles() const { return tris_; }
  // Input list index of each triangle of triangles() (across the lists, counted on from list to list).
  const std::vector<int32_t>& sourceIndex() const { return source_; }
  // True from a Build to the next Clear.
  bool built() const { return built_; }
  int depth() const { return depth_; }
  // Heap bytes held by the tree.
  size_t bytes() const;

  // Calls visit(first, count) for every leaf whose box, shifted by `offset`, touches [mn, mx] (touching
  // counts), depth first, left before right. Allocates nothing.
  template <class Visit>
  void ForEachLeafTouching(const eng::Vec3& mn, const eng::Vec3& mx, const eng::Vec3& offset, Visit&& visit) const {
    if (nodes_.empty()) return;
    int32_t stack[kStackSize];
    int sp = 0;
    stack[sp++] = 0;
    while (sp > 0) {
      const Node& n = nodes_[stack[--sp]];
      const eng::Vec3 a = n.mn + offset, b = n.mx + offset;
      if (a.x > mx.x || a.y > mx.y || a.z > mx.z || b.x < mn.x || b.y < mn.y || b.z < mn.z) continue;
      if (n.leaf()) {
        visit(n.first, n.count);
      } else {
        stack[sp++] = n.first + 1;
        stack[sp++] = n.first;
      }
    }
  }

 private:
  struct Input;
  std::vector<Node> nodes_;
  std::vector<Tri> tris_;
  std::vector<int32_t> source_;
  int depth_ = 0;
  bool built_ = false;
};
