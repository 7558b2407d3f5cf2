// World collisions: the octree's size and leaf rules, the segment test's push with friction, one-sided
// triangles, hard hits, the descent through the tree under a floating origin, and the vertex groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "softbody/collision_octree.h"
#include "softbody/soft_body_mesh_collider.h"
#include "softbody/world_collisions.h"

using eng::Vec3;
using Triangle = SoftBodyCollisionOctree::Triangle;

namespace {

Triangle Tri(Vec3 a, Vec3 b, Vec3 c, int surface = 3) { return {a, b, c, (a + b + c) / 3.0f, surface}; }

// A small triangle facing up (+y) with its first corner at p.
Triangle Chip(Vec3 p, float s = 0.1f) { return Tri(p, p + Vec3(0, 0, s), p + Vec3(s, 0, 0)); }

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
  SoftBodyCollisionOctree tree;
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

TEST(CollisionOctree, RootIsThePowerOfTwoCubeAroundTheWorld) {
  struct Case {
    std::vector<Triangle> tris;
    float half;
  };
  const Case cases[] = {
      {{Tri({-3000, 0, 0}, {1000, 0, 5}, {0, 1000, 0})}, 4096},
      {{Tri({-1000, -1000, -1000}, {1000, 1000, 1000}, {1000, -1000, 1000})}, 1024},
      {{Tri({0, 0, 0}, {1024, 0, 0}, {0, 0, 1})}, 1024},  // on the power of two: no doubling
      {{Tri({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f})}, 1},
      {{}, 1},
  };
  for (const auto& c : cases) {
    SoftBodyCollisionOctree t;
    t.Build(c.tris);
    EXPECT_EQ(t.rootHalfSize(), c.half);
    EXPECT_EQ(t.nodes()[0].mn, Vec3(-c.half));
    EXPECT_EQ(t.nodes()[0].mx, Vec3(c.half));
  }
}

TEST(CollisionOctree, LeafRules) {
  auto chips = [](int n, Vec3 at) {
    std::vector<Triangle> out;
    for (int i = 0; i < n; ++i) out.push_back(Chip(at + Vec3(0.01f * i, 0, 0)));
    return out;
  };
  {  // a node 2 wide is a leaf however many triangles touch it
    SoftBodyCollisionOctree t;
    t.Build(chips(10, Vec3(0.2f, 0.3f, 0.2f)));
    ASSERT_EQ(t.nodes().size(), 1u);
    EXPECT_EQ(t.nodes()[0].count, 10);
  }
  {  // four triangles make a leaf at any size
    auto tris = chips(3, Vec3(0.2f));
    tris.push_back(Chip(Vec3(900, 0, 0)));
    SoftBodyCollisionOctree t;
    t.Build(tris);
    EXPECT_EQ(t.rootHalfSize(), 1024);
    ASSERT_EQ(t.nodes().size(), 1u);
    EXPECT_EQ(t.nodes()[0].count, 4);
  }
  {  // five small triangles at high x, low y, low z of a 16-wide root: child 001 holds them, down to width 2
    SoftBodyCollisionOctree t;
    t.Build(chips(5, Vec3(5, -5, -5)));
    ASSERT_EQ(t.rootHalfSize(), 8);
    const auto& nodes = t.nodes();
    ASSERT_FALSE(nodes[0].leaf());
    for (int c = 0; c < 8; ++c) EXPECT_EQ(nodes[nodes[0].children + c].touching, c == 1 ? 5 : 0) << c;
    int widest = 0, narrowest = 100;
    for (const auto& n : nodes)
      if (n.leaf() && n.count > 0) {
        widest = std::max(widest, static_cast<int>(n.Size()));
        narrowest = std::min(narrowest, static_cast<int>(n.Size()));
        EXPECT_EQ(n.count, 5);
      }
    EXPECT_EQ(widest, 2);
    EXPECT_EQ(narrowest, 2);
  }
}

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

TEST(WorldCollisions, GroupNodeIsCachedAndLeftWhenTheGroupMovesAway) {
  World w(Floor(-8, 8, -8, 8, 0.5f, 0.5f));
  auto place = [&](Vec3 centre) {  // a 3 x 3 patch sinking 0.05 through the floor
    for (size_t k = 0; k < w.v.Position.size(); ++k) {
      const Vec3 p = centre + Vec3(0.4f * (k % 3), 0.52f, 0.4f * (k / 3));
      w.v.SavedPosition[k] = p;
      w.v.Position[k] = p - Vec3(0, 0.05f, 0);
    }
  };
  for (int k = 0; k < 9; ++k) w.v.Add(Vec3(0), Vec3(0));
  place(Vec3(4.3f, 0, 4.3f));
  w.Step();
  const int32_t inside = w.collisions.groups()[0].TrianglesGroup;
  const auto& node = w.tree.nodes()[inside];
  EXPECT_LT(node.Size(), 16.0f);  // went down from the root
  EXPECT_GE(w.v.Position[0].y, 0.5f);

  place(Vec3(-5.3f, 0, -4.7f));  // another octant of the root: the search must climb out first
  w.Step();
  for (size_t k = 0; k < w.v.Position.size(); ++k) EXPECT_GT(w.v.Position[k].y, 0.5f) << k;
  EXPECT_NE(w.collisions.groups()[0].TrianglesGroup, inside);
}

TEST(WorldCollisions, SceneCollidersBecomeTheTreesWorldTriangles) {
  eng::World world;
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  mesh->SetSubMeshCount(1);
  mesh->SetTriangles({0, 1, 2, 0, 1, 9}, 0);  // the second triangle reaches outside the vertex list
  auto* go = world.CreateObject("street");
  go->transform()->SetPosition(Vec3(10, 2, 0));
  go->transform()->SetLocalScale(Vec3(2));
  go->AddComponent<eng::MeshFilter>()->sharedMesh = mesh;
  auto* c = go->AddComponent<SoftBodyMeshCollider>();
  c->SurfaceType = 7;  // out of range: asphalt
  SoftBodyMeshColliderManager2::InitFromScene();
  ASSERT_EQ(c->Triangles.size(), 1u);
  EXPECT_EQ(c->Triangles[0].VertexID2, Vec3(10, 2, 2));
  ExpectNear(c->Triangles[0].CenterPosition, Vec3(10 + 2.0f / 3, 2, 2.0f / 3));
  EXPECT_EQ(c->Triangles[0].SurfaceType, 3);
  const auto& tree = SoftBodyMeshColliderManager2::tree;
  ASSERT_EQ(tree.triangles().size(), 1u);
  EXPECT_EQ(tree.rootHalfSize(), 16);
  SoftBodyMeshColliderManager2::tree.Clear();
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
