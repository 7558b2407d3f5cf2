// World collisions: the segment test's push with friction, one-sided triangles, hard hits, every leaf
// under a group reached under a floating origin (also far from the world origin), the scene's colliders
// as the tree's triangles, and the vertex groups.
#include "softbody/world_collisions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "softbody/collision_tree.h"
#include "softbody/mesh_collider_manager.h"
#include "softbody/soft_body_mesh_collider.h"

using eng::Vec3;
using Triangle = SoftBodyCollisionTree::Triangle;

namespace {

Triangle Tri(Vec3 a, Vec3 b, Vec3 c, int surface = 3) { return {a, b, c, (a + b + c) / 3.0f, surface}; }

// Floor facing up over [x0, x1] x [z0, z1] at height y, in quads of `step`.
std::vector<Triangle> Floor(float x0, float x1, float z0, float z1, float y, float step, int surface = 3) {
  std::vector<Triangle> out;
  for (float x = x0; x < x1 - 1e-6f; x += step)
    for (float z = z0; z < z1 - 1e-6f; z += step) {
      const Vec3 a(x, y, z), b(x, y, z + step), c(x + step, y, z), d(x + step, y, z + step);
      out.push_back(Tri(a, b, c, surface));
      out.push_back(Tri(c, b, d, surface));
    }
  return out;
}

// The solver's arrays, under the solver's names.
struct Vertices {
  std::vector<Vec3> Position, SavedPosition, Velocity;
  std::vector<float> Friction;
  std::vector<uint8_t> IsWithCollision, MaterialType, IsNowCollided;
  std::vector<Vec3> NowCollidedSurfaceNormal, NowCollidedSpeedDirectionBySurfaceVector;
  std::vector<int32_t> NowCollidedSurfaceType;
  int Add(Vec3 from, Vec3 to, float friction = 1, int material = 0, Vec3 velocity = Vec3(0), bool collides = true) {
    SavedPosition.push_back(from);
    Position.push_back(to);
    Velocity.push_back(velocity);
    Friction.push_back(friction);
    IsWithCollision.push_back(collides);
    MaterialType.push_back(static_cast<uint8_t>(material));
    IsNowCollided.push_back(0);
    NowCollidedSurfaceNormal.push_back(Vec3(0));
    NowCollidedSpeedDirectionBySurfaceVector.push_back(Vec3(0));
    NowCollidedSurfaceType.push_back(-1);
    return static_cast<int>(Position.size()) - 1;
  }
};

struct World {
  SoftBodyCollisionTree tree;
  SoftBodyWorldCollisions collisions;
  Vertices v;
  explicit World(std::vector<Triangle> tris) {
    tree.Build(std::move(tris));
    collisions.SetTree(&tree);
  }
  // One group of every vertex, then one pass.
  int Step(Vec3 offset = Vec3(0)) {
    if (collisions.groups().empty()) {
      SoftBodyVerticesGroupCollider g;
      g.Vertices.resize(v.Position.size());
      std::iota(g.Vertices.begin(), g.Vertices.end(), 0);
      collisions.SetGroups({g}, static_cast<int32_t>(v.Position.size()));
    }
    return collisions.MeshColliderConstraintsSolve(SoftBodyCollisionVertices::Of(v), offset);
  }
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(WorldCollisions, CrossingAFloorPushesOutWithFriction) {
  // From 0.1 above the floor to 0.1 below: C = (1.15, 0, 1.1) where it crossed, Q = (1.3, 0, 1.2) under
  // the target, A = 0.02 up (a fifth of the depth). Position = Q (1 - f) + C f + A.
  const Vec3 from(1, 0.1f, 1), to(1.3f, -0.1f, 1.2f), c(1.15f, 0, 1.1f), q(1.3f, 0, 1.2f), a(0, 0.02f, 0);
  struct Case {
    const char* what;
    int surface;
    float friction, speed;
    float f;
  };
  const Case cases[] = {
      {"asphalt, friction 1, at rest: stays where it crossed", 3, 1, 0, 1},
      {"friction 0: slides to the plane under its target", 3, 0, 0, 0},
      {"grass, friction 1, 10 m/s: 0.6 x 110 / 200", 0, 1, 10, 0.33f},
      {"dirt, half friction, at rest", 2, 0.5f, 0, 0.4f},
  };
  for (const auto& k : cases) {
    World w(Floor(-4, 4, -4, 4, 0, 8, k.surface));
    const int i = w.v.Add(from, to, k.friction, 0, Vec3(k.speed, 0, 0));
    w.Step();
    ExpectNear(w.v.Position[i], q * (1 - k.f) + c * k.f + a);
  }
}

TEST(WorldCollisions, OnlyCrossingsOfTheFrontCount) {
  World w(Floor(-4, 4, -4, 4, 0, 8));
  struct Case {
    const char* what;
    Vec3 from, to;
    bool collides;
    bool stopped;
  };
  const Case cases[] = {
      {"from below to above passes", {1, -0.1f, 1}, {1, 0.1f, 1}, true, false},
      {"staying above is free", {1, 0.3f, 1}, {1, 0.1f, 1}, true, false},
      {"starting on the plane and going below is caught", {1, 0, 1}, {1, -0.1f, 1}, true, true},
      {"a vertex without collision passes", {1, 0.1f, 1}, {1, -0.1f, 1}, false, false},
      {"outside the triangle passes", {6, 0.1f, 1}, {6, -0.1f, 1}, true, false},
  };
  std::vector<int> ids;
  for (const auto& c : cases) ids.push_back(w.v.Add(c.from, c.to, 1, 0, Vec3(0), c.collides));
  w.Step();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Vec3 p = w.v.Position[ids[k]];
    if (cases[k].stopped)
      EXPECT_GT(p.y, 0) << cases[k].what;
    else
      EXPECT_EQ(p, cases[k].to) << cases[k].what;
  }
}

TEST(WorldCollisions, HardHitsCountMetalOnlyAndTyresRecordTheirContact) {
  World w(Floor(-4, 4, -4, 4, 0, 8, 1));
  const int fastMetal = w.v.Add({0, 0.1f, 0}, {0, -0.1f, 0}, 1, 0);      // set back 0.08: hard
  const int slowMetal = w.v.Add({1, 0.005f, 1}, {1, -0.005f, 1}, 1, 0);  // set back 0.004: soft
  const int fastTyre = w.v.Add({2, 0.1f, 2}, {2.2f, -0.1f, 2}, 0, 1);
  EXPECT_EQ(w.Step(), 1);
  EXPECT_EQ(w.v.IsNowCollided[fastMetal], 0);
  EXPECT_EQ(w.v.IsNowCollided[slowMetal], 0);
  EXPECT_EQ(w.v.IsNowCollided[fastTyre], 1);
  ExpectNear(w.v.NowCollidedSurfaceNormal[fastTyre], Vec3(0, 0.02f, 0));
  ExpectNear(w.v.NowCollidedSpeedDirectionBySurfaceVector[fastTyre], Vec3(0.1f, 0, 0));  // Q - C
  EXPECT_EQ(w.v.NowCollidedSurfaceType[fastTyre], 1);
}

TEST(WorldCollisions, EveryLeafUnderTheGroupIsReachedUnderAFloatingOrigin) {
  // A tessellated floor splits the tree into 2-wide leaves; one group of 121 vertices over a 6 x 6 area
  // spans many of them. Solver coordinates are world + offset.
  for (const Vec3 offset : {Vec3(0), Vec3(37.5f, -3, -61)}) {
    World w(Floor(-8, 8, -8, 8, 0.5f, 0.5f));
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const Vec3 p(-3.05f + 0.6f * i, 0.52f, -2.95f + 0.6f * j);
        w.v.Add(p + offset, p + offset - Vec3(0, 0.05f, 0));
      }
    w.Step(offset);
    for (size_t i = 0; i < w.v.Position.size(); ++i) EXPECT_GT(w.v.Position[i].y - offset.y, 0.5f) << i;
  }
}

TEST(WorldCollisions, FloorsFarFromTheOriginStillCollide) {
  // Beyond about 3.4e7 m the octree's float midpoints stopped splitting and its build overflowed the
  // stack. A 2 km floor around x = at, the car there under the floating origin (solver = world - at).
  for (const float at : {4e7f, 3e8f, -9.9e8f}) {
    World w(Floor(at - 1024, at + 1024, -1024, 1024, 0, 1024));
    const Vec3 offset(-at, 0, 0);
    const int i = w.v.Add({0.5f, 0.1f, 3}, {0.5f, -0.1f, 3});
    w.Step(offset);
    EXPECT_GT(w.v.Position[i].y, 0) << at;
  }
}

TEST(WorldCollisions, PassIsEveryTriangleCollidedInMapOrder) {
  // Crossing, stacked and corner-sharing triangles, and vertex groups whose moves cross them: the pass
  // must do exactly what colliding each group with the whole map, in map order, does. So the tree only
  // prunes, and its layout never shows in a result.
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> pos(-6, 6), unit(-1, 1), step(-0.3f, 0.3f);
  std::vector<Triangle> soup = Floor(-6, 6, -6, 6, 0, 1.5f);
  for (int i = 0; i < 600; ++i) {
    const Vec3 p(pos(rng), pos(rng) * 0.2f, pos(rng));
    soup.push_back(Tri(p, p + Vec3(unit(rng), unit(rng), unit(rng)), p + Vec3(unit(rng), unit(rng), unit(rng)), i % 4));
  }
  const Vec3 offset(3.5f, -1, 2);
  World w(soup);
  Vertices reference;
  std::vector<SoftBodyVerticesGroupCollider> groups;
  for (int g = 0; g < 12; ++g) {
    SoftBodyVerticesGroupCollider group;
    const Vec3 centre(pos(rng), 0.1f, pos(rng));
    for (int k = 0; k < 40; ++k) {
      const Vec3 from = centre + Vec3(step(rng), step(rng), step(rng)) + offset;
      const Vec3 to = from + Vec3(step(rng), step(rng), step(rng));
      group.Vertices.push_back(w.v.Add(from, to, k % 3 * 0.5f, k % 2, Vec3(k, 0, 0)));
      reference.Add(from, to, k % 3 * 0.5f, k % 2, Vec3(k, 0, 0));
    }
    groups.push_back(group);
  }
  w.collisions.SetGroups(groups, static_cast<int32_t>(w.v.Position.size()));
  const int hard = w.Step(offset);

  std::vector<int32_t> inMapOrder(w.tree.triangles().size());
  for (size_t k = 0; k < inMapOrder.size(); ++k) inMapOrder[w.tree.sourceIndex()[k]] = static_cast<int32_t>(k);
  int referenceHard = 0;
  const auto rv = SoftBodyCollisionVertices::Of(reference);
  for (auto& g : groups) {
    g.CalculateAABB({rv.Position.base, rv.Position.stride}, &rv.SavedPosition);
    referenceHard += w.collisions.Calculate(g, inMapOrder.data(), static_cast<int32_t>(inMapOrder.size()), rv, offset);
  }
  EXPECT_GT(w.collisions.stats.hits, 50);
  EXPECT_EQ(hard, referenceHard);
  for (size_t i = 0; i < reference.Position.size(); ++i) {
    ASSERT_EQ(w.v.Position[i], reference.Position[i]) << i;
    ASSERT_EQ(w.v.IsNowCollided[i], reference.IsNowCollided[i]) << i;
  }
}

TEST(VertexGroups, EveryVertexInExactlyOneGroup) {
  struct Case {
    const char* what;
    std::vector<Vec3> positions;
    size_t groups;  // 0: more than one
  };
  auto grid = [](int n) {
    std::vector<Vec3> p;
    for (int i = 0; i < n; ++i) p.push_back(Vec3(i % 8, (i / 8) % 4, i / 32));
    return p;
  };
  const Case cases[] = {
      {"127 vertices make one group", grid(127), 1},
      {"128 are split (vertices on the box minimum included)", grid(128), 0},
      {"1000 are split", grid(1000), 0},
      {"200 at one point stay one group", std::vector<Vec3>(200, Vec3(1, 2, 3)), 1},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> ids(c.positions.size());
    std::iota(ids.begin(), ids.end(), 0);
    std::vector<SoftBodyVerticesGroupCollider> out;
    SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(c.positions, ids, out);
    if (c.groups)
      EXPECT_EQ(out.size(), c.groups) << c.what;
    else
      EXPECT_GT(out.size(), 1u) << c.what;
    std::vector<int> seen(ids.size(), 0);
    for (const auto& g : out) {
      if (c.groups == 0) {
        EXPECT_LE(g.Vertices.size(), 127u) << c.what;
      }
      for (int32_t i : g.Vertices) ++seen[i];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(ids.size())) << c.what;
  }
}
