// The collision pass runs 1000 times per second inside the solver step: it must not allocate. This
// file replaces the global operator new of the test program to count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>

#include "softbody/world_collisions.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using eng::Vec3;

TEST(WorldCollisions, PassAllocatesNothing) {
  // A floor of 0.5 m quads and 300 vertices in three groups sinking through it.
  std::vector<SoftBodyCollisionTree::Triangle> floor;
  for (float x = -6; x < 6; x += 0.5f)
    for (float z = -6; z < 6; z += 0.5f) {
      const Vec3 a(x, 0, z), b(x, 0, z + 0.5f), c(x + 0.5f, 0, z), d(x + 0.5f, 0, z + 0.5f);
      floor.push_back({a, b, c, (a + b + c) / 3.0f, 3});
      floor.push_back({c, b, d, (c + b + d) / 3.0f, 3});
    }
  SoftBodyCollisionTree tree;
  tree.Build(floor);
  struct {
    std::vector<Vec3> Position, SavedPosition, Velocity;
    std::vector<float> Friction;
    std::vector<uint8_t> IsWithCollision, MaterialType, IsNowCollided;
    std::vector<Vec3> NowCollidedSurfaceNormal, NowCollidedSpeedDirectionBySurfaceVector;
    std::vector<int32_t> NowCollidedSurfaceType;
  } v;
  const int n = 300;
  for (int i = 0; i < n; ++i) {
    v.SavedPosition.push_back(Vec3(-4 + 0.027f * i, 0.02f, -3 + 0.02f * i));
    v.Position.push_back(v.SavedPosition.back() - Vec3(0, 0.04f, 0));
  }
  v.Velocity.assign(n, Vec3(0));
  v.Friction.assign(n, 1);
  v.IsWithCollision.assign(n, 1);
  v.MaterialType.resize(n);
  for (int i = 0; i < n; ++i) v.MaterialType[i] = i % 2;
  v.IsNowCollided.assign(n, 0);
  v.NowCollidedSurfaceNormal.assign(n, Vec3(0));
  v.NowCollidedSpeedDirectionBySurfaceVector.assign(n, Vec3(0));
  v.NowCollidedSurfaceType.assign(n, 0);
  std::vector<SoftBodyVerticesGroupCollider> groups(3);
  for (int i = 0; i < n; ++i) groups[i / 100].Vertices.push_back(i);
  SoftBodyWorldCollisions collisions;
  collisions.SetGroups(std::move(groups), n);
  collisions.SetTree(&tree);
  const auto view = SoftBodyCollisionVertices::Of(v);

  const long before = g_allocations.load();
  const int hard = collisions.MeshColliderConstraintsSolve(view, Vec3(0));
  const long during = g_allocations.load() - before;
  EXPECT_EQ(during, 0);
  EXPECT_EQ(collisions.stats.hits, n);
  EXPECT_EQ(hard, n / 2);  // metal vertices end 0.016 from their start: more than 0.012
}
