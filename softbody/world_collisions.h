// World collisions of the soft-body frame: once per solver step, every collidable vertex whose move in
// this step (SavedPosition -> Position) crossed the front of a world triangle is put back on the
// surface with friction; tyre (Rubber) contacts are recorded for the wheels and hard hits of body
// (Metal) vertices are counted for the crash sound.
//
// The car's vertices are grouped (at most 127 per group, SoftBodyVerticesGroupCollider) so a whole group
// is rejected by one box test per triangle. A step walks the world's tree (collision_tree.h) from its
// root for each group's box: the candidates are every triangle in a leaf whose box touches the group's
// box, each once, and they are collided in map order (collider order, then the mesh's index order), so
// the order is the map's own and not the tree's; each goes through the exact triangle/box test before
// its segments are tested. Unlike the octree walk this replaces, no node is cached per group: node boxes
// overlap, so a cached subtree could miss a neighbour's triangle, and the walk from the root costs a few
// dozen box tests on any map. The octree could list a triangle in several leaves and test it again.
//
// How the solver calls it. The pass works on the solver's own arrays through SoftBodyCollisionVertices
// (pointers, no copy); nothing is allocated and nothing virtual is called per step. Set once per load
// (world_collisions_hook.h has the hook):
//
//   SoftBodyMeshColliderManager2::InitFromScene();  // the scene's tree, built when its colliders changed
//   collisions.SetTree(&SoftBodyMeshColliderManager2::tree);
//   collisions.SetGroups(std::move(loader.softBodyVerticesGroupColliders), solver.vertexCount());
//   solver.collisionCtx = &collisions;
//   solver.collisionFn = SoftBodyWorldCollisionsHook;
//
// The solver clears IsNowCollided at the start of each step; the pass only sets it.
#pragma once

#include <cfloat>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "softbody/collision_tree.h"

// A Vec3 array with a byte stride: the solver keeps its positions and velocities on 16 bytes.
template <class T>
struct SoftBodyStrided {
  T* base = nullptr;
  size_t stride = sizeof(T);
  T& operator[](size_t i) const {
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return *reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + i * stride);
  }
  template <class E>
  static SoftBodyStrided Of(std::vector<E>& v) {
    return {v.empty() ? nullptr : static_cast<T*>(&v[0]), sizeof(E)};
  }
};

// The solver's per-vertex arrays the pass reads and writes, all indexed by solver vertex index.
struct SoftBodyCollisionVertices {
  SoftBodyStrided<eng::Vec3> Position;             // solver coordinates, after integration and the spring pass
  SoftBodyStrided<const eng::Vec3> SavedPosition;  // at the start of the step
  SoftBodyStrided<const eng::Vec3> Velocity;       // m/s, as integrated this step
  const float* Friction = nullptr;                 // 0..1
  const uint8_t* IsWithCollision = nullptr;
  const uint8_t* MaterialType = nullptr;  // 0 Metal, 1 Rubber
  uint8_t* IsNowCollided = nullptr;
  eng::Vec3* NowCollidedSurfaceNormal = nullptr;
  eng::Vec3* NowCollidedSpeedDirectionBySurfaceVector = nullptr;
  int32_t* NowCollidedSurfaceType = nullptr;
  int32_t count = 0;

  // From any solver that keeps these arrays as vectors under the same names (Vec3 or a type derived
  // from it for the three strided ones).
  template <class Solver>
  static SoftBodyCollisionVertices Of(Solver& s) {
    SoftBodyCollisionVertices v;
    v.Position = SoftBodyStrided<eng::Vec3>::Of(s.Position);
    v.SavedPosition = SoftBodyStrided<const eng::Vec3>::Of(s.SavedPosition);
    v.Velocity = SoftBodyStrided<const eng::Vec3>::Of(s.Velocity);
    v.Friction = s.Friction.data();
    v.IsWithCollision = s.IsWithCollision.data();
    v.MaterialType = s.MaterialType.data();
    v.IsNowCollided = s.IsNowCollided.data();
    v.NowCollidedSurfaceNormal = s.NowCollidedSurfaceNormal.data();
    v.NowCollidedSpeedDirectionBySurfaceVector = s.NowCollidedSpeedDirectionBySurfaceVector.data();
    v.NowCollidedSurfaceType = s.NowCollidedSurfaceType.data();
    v.count = static_cast<int32_t>(s.Position.size());
    return v;
  }
};

// A group of at most 127 car vertices (solver indices) with the box of their moves in this step.
//
// The box spans the start-of-step positions as well as the current ones. A box of the current positions
// alone misses every triangle that the whole group has just crossed: a group lying flat (a floor panel,
// or a single vertex) that sinks through the ground in one step would never be tested against it.
class SoftBodyVerticesGroupCollider {
 public:
  std::vector<int32_t> Vertices;
  float MinX = FLT_MAX, MaxX = -FLT_MAX, MinY = FLT_MAX, MaxY = -FLT_MAX, MinZ = FLT_MAX, MaxZ = -FLT_MAX;

  // Box of the current positions and, when given, of the start-of-step positions.
  void CalculateAABB(const SoftBodyStrided<const eng::Vec3>& positions,
                     const SoftBodyStrided<const eng::Vec3>* savedPositions = nullptr);
  eng::Vec3 min() const { return {MinX, MinY, MinZ}; }
  eng::Vec3 max() const { return {MaxX, MaxY, MaxZ}; }

  static constexpr size_t kMaxVertices = 127;
  // Appends the colliders for `ids` (solver indices, positions by solver index): one group when there are
  // at most 127, else the octants of their box, recursively, low before high, x fastest, then z, then y. The low half of an axis holds [min, mid], the high half (mid, max], so every vertex lands in
  // exactly one group; a split that leaves all vertices in one octant stops, and that group stays whole.
  static void AddNewSoftBodyVerticesGroupCollider(std::span<const eng::Vec3> positions, std::span<const int32_t> ids,
                                                  std::vector<SoftBodyVerticesGroupCollider>& out);
};

class SoftBodyWorldCollisions {
 public:
  // Friction factor per surface type 0..3.
  static constexpr float kSurfaceFrictionsBySurfaceType[4] = {0.6f, 0.7f, 0.8f, 1.0f};
  // A Metal vertex set back more than 0.012 from its start of step is a hard hit.
  static constexpr float kHardHitSqrDistance = 0.000144f;

  // The tree the pass reads.
  void SetTree(const SoftBodyCollisionTree* tree) { tree_ = tree; }
  // Takes the groups; ids outside [0, vertexCount) are dropped.
  void SetGroups(std::vector<SoftBodyVerticesGroupCollider> groups, int32_t vertexCount);
  std::vector<SoftBodyVerticesGroupCollider>& groups() { return groups_; }

  // The collision pass of one step. Returns the number of hard hits.
  int MeshColliderConstraintsSolve(const SoftBodyCollisionVertices& v, const eng::Vec3& offsetVector);

  // Collides one group with a triangle list (indices into the tree's triangles). Returns hard hits.
  int Calculate(const SoftBodyVerticesGroupCollider& group, const int32_t* triangles, int32_t count,
                const SoftBodyCollisionVertices& v, const eng::Vec3& offsetVector) const;

  // A group's candidates are sorted in chunks of this many (a group with more is collided a sorted chunk
  // at a time, chunks in the tree's order).
  static constexpr int kCandidateChunk = 1024;

  // Counters of the last pass, for benchmarks and the debug view.
  struct Stats {
    int64_t trianglesTested = 0, segmentsTested = 0, hits = 0;
  };
  Stats stats;
  // The same counters summed over every pass since SetGroups (telemetry of a drive).
  Stats total;
  // Wall time spent in passes since the owner last cleared it (profiling figures).
  double secondsSpent = 0;

 private:
  const SoftBodyCollisionTree* tree_ = nullptr;
  // Scratch of the pass, sized here so the step allocates nothing: map index << 32 | tree index.
  std::vector<uint64_t> candidates_ = std::vector<uint64_t>(kCandidateChunk);
  std::vector<int32_t> sorted_ = std::vector<int32_t>(kCandidateChunk);
  std::vector<SoftBodyVerticesGroupCollider> groups_;
  mutable Stats pass_;
};
