// The scene's collision tree: built from the scene's colliders, reused by later car loads while the
// scene holds the same colliders, rebuilt when they change; meshes out of range are reported.
#include "softbody/mesh_collider_manager.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "mods/mod_log.h"

using eng::Vec3;

namespace {

struct ColliderScene : ::testing::Test {
  eng::World world;
  void SetUp() override {
    eng::World::SetCurrent(&world);
    ModLog::Clear();
  }
  void TearDown() override {
    SoftBodyMeshColliderManager2::tree.Clear();
    eng::World::SetCurrent(nullptr);
  }
  // One mesh object with a collider: the given triangles at `at`, scaled by `scale`.
  SoftBodyMeshCollider* Add(const char* name, std::vector<Vec3> points, std::vector<uint32_t> indices,
                            Vec3 at = Vec3(0), float scale = 1) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->SetVertices(points);
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(indices, 0);
    auto* go = world.CreateObject(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(Vec3(scale));
    go->AddComponent<eng::MeshFilter>()->sharedMesh = mesh;
    return go->AddComponent<SoftBodyMeshCollider>();
  }
  std::shared_ptr<eng::Mesh> MeshOf(SoftBodyMeshCollider* c) {
    return c->gameObject()->GetComponent<eng::MeshFilter>()->sharedMesh;
  }
};

const std::vector<Vec3> kChip = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};

}  // namespace

TEST_F(ColliderScene, CollidersBecomeTheTreesWorldTriangles) {
  SoftBodyMeshCollider* c = Add("street", kChip, {0, 1, 2, 0, 1, 9}, Vec3(10, 2, 0), 2);  // 9: outside the list
  c->SurfaceType = 7;                                                                     // out of range: asphalt
  SoftBodyMeshColliderManager2::InitFromScene();
  ASSERT_EQ(c->Triangles.size(), 1u);
  EXPECT_EQ(c->Triangles[0].VertexID2, Vec3(10, 2, 2));
  EXPECT_NEAR(c->Triangles[0].CenterPosition.x, 10 + 2.0f / 3, 1e-5f);
  EXPECT_EQ(c->Triangles[0].SurfaceType, 3);
  const auto& tree = SoftBodyMeshColliderManager2::tree;
  ASSERT_EQ(tree.triangles().size(), 1u);
  EXPECT_EQ(tree.triangles()[0].VertexID2, Vec3(10, 2, 2));
  EXPECT_EQ(tree.triangles()[0].SurfaceType, 3);
  EXPECT_EQ(ModLog::RedLines(), 0);
}

TEST_F(ColliderScene, LaterCarLoadsReuseTheTreeUntilTheCollidersChange) {
  const auto& tree = SoftBodyMeshColliderManager2::tree;
  SoftBodyMeshCollider* first = Add("ground", kChip, {0, 1, 2});
  SoftBodyMeshColliderManager2::InitFromScene();
  ASSERT_EQ(tree.triangles().size(), 1u);

  // A second car load on the same map: the colliders are not read again (a moved mesh is not followed).
  MeshOf(first)->SetVertices({{0, 5, 0}, {0, 5, 1}, {1, 5, 0}});
  SoftBodyMeshColliderManager2::InitFromScene();
  EXPECT_EQ(tree.triangles()[0].VertexID1.y, 0);

  // A new collider (a map load adds its own): rebuilt from every collider, read afresh.
  Add("kerb", kChip, {0, 1, 2}, Vec3(3, 0, 0));
  SoftBodyMeshColliderManager2::InitFromScene();
  ASSERT_EQ(tree.triangles().size(), 2u);
  EXPECT_EQ(std::max(tree.triangles()[0].VertexID1.y, tree.triangles()[1].VertexID1.y), 5);

  // One destroyed: rebuilt without it. Cleared: rebuilt.
  world.DestroyImmediate(first->gameObject());
  SoftBodyMeshColliderManager2::InitFromScene();
  ASSERT_EQ(tree.triangles().size(), 1u);
  EXPECT_EQ(tree.triangles()[0].VertexID1.x, 3);
  SoftBodyMeshColliderManager2::tree.Clear();
  SoftBodyMeshColliderManager2::InitFromScene();
  EXPECT_EQ(tree.triangles().size(), 1u);
}

TEST_F(ColliderScene, MeshesOutOfRangeAreReported) {
  struct Case {
    const char* what;
    Vec3 at;
    int red, orange;
  };
  const Case cases[] = {
      {"in the playable range", {99000, 0, -99000}, 0, 0},
      {"beyond it: coarse contacts", {0, 0, 4e7f}, 0, 1},
      {"beyond the float limit of the segment test: refused", {2e9f, 0, 0}, 1, 0},
  };
  for (const auto& c : cases) {
    ModLog::Clear();
    eng::World w;
    eng::World::SetCurrent(&w);
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->SetVertices({c.at, c.at + Vec3(0, 0, 1), c.at + Vec3(1, 0, 0), Vec3(0), Vec3(0, 0, 1), Vec3(1, 0, 0)});
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles({0, 1, 2, 3, 4, 5}, 0);
    auto* go = w.CreateObject("far hill");
    go->AddComponent<eng::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<SoftBodyMeshCollider>();
    SoftBodyMeshColliderManager2::InitFromScene();
    const std::string log = ModLog::Text();
    EXPECT_EQ(ModLog::RedLines(), c.red) << c.what << log;
    EXPECT_EQ(log.find("color=orange") != std::string::npos, c.orange == 1) << c.what << log;
    if (c.red || c.orange) {
      EXPECT_NE(log.find("'far hill'"), std::string::npos) << log;
    }
    EXPECT_EQ(SoftBodyMeshColliderManager2::tree.triangles().size(), c.red ? 1u : 2u) << c.what;
    eng::World::SetCurrent(&world);
  }
}
