// Colliders and bodies entering and leaving the world with their components: at once, in any order,
// through copies, and with shape changes after they were added.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/physics/physics_fixture.h"

using namespace eng;

namespace {
// Uses rays and the body and collider counts to see whether the physics world matches the
// components. HitsAt shoots straight down from y = 10 at a given x, reaching y = -10, so an object
// near y = 0 is hit when its shape covers that x. Changes made through a collider, such as size,
// centre or enabled state, are checked without a step, whereas moving or scaling a transform is
// checked after one.
bool HitsAt(PhysicsWorld& p, float x) {
  RaycastHit hit;
  return p.Raycast({x, 10, 0}, {0, -1, 0}, hit, 20);
}
}  // namespace

TEST_F(PhysicsTest, CollidersLeaveAndReturnWithTheirComponentAtOnce) {
  struct Case {
    const char* name;
    void (*off)(World&, GameObject*, Collider*);
    void (*on)(GameObject*, Collider*);  // null: gone for good
  } cases[] = {
      {"disabled", [](World&, GameObject*, Collider* c) { c->SetEnabled(false); },
       [](GameObject*, Collider* c) { c->SetEnabled(true); }},
      {"object deactivated", [](World&, GameObject* g, Collider*) { g->SetActive(false); },
       [](GameObject* g, Collider*) { g->SetActive(true); }},
      {"collider destroyed", [](World& w, GameObject*, Collider* c) { w.DestroyImmediate(c); }, nullptr},
      {"object destroyed", [](World& w, GameObject* g, Collider*) { w.DestroyImmediate(g); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = w().CreateObject("Box");
    auto* box = g->AddComponent<BoxCollider>();
    // Proves that the ray finds the box to begin with; otherwise the miss after c.off would mean
    // nothing.
    ASSERT_TRUE(HitsAt(physics(), 0));
    c.off(w(), g, box);
    EXPECT_FALSE(HitsAt(physics(), 0));
    if (c.on) {
      c.on(g, box);
      EXPECT_TRUE(HitsAt(physics(), 0));
      // A box that was switched back on would still be counted below and would be hit in the next
      // case.
      w().DestroyImmediate(g);
    }
    // When only the collider was destroyed its bare object stays in the world, but it adds nothing
    // to this count.
    EXPECT_EQ(physics().colliderCount(), 0);
  }
}

TEST_F(PhysicsTest, ShapeChangesAfterAddingApplyAtOnce) {
  GameObject* g = w().CreateObject("Box");
  auto* box = g->AddComponent<BoxCollider>();
  EXPECT_FALSE(HitsAt(physics(), 1.5f));
  // The width grows from 1 to 4, so the box covers x from -2 to 2 instead of -0.5 to 0.5, and 1.5
  // now lies inside.
  box->SetSize({4, 1, 4});
  EXPECT_TRUE(HitsAt(physics(), 1.5f));
  // The box now covers x from -12 to -8.
  box->SetCenter({-10, 0, 0});
  EXPECT_FALSE(HitsAt(physics(), 1.5f));
  EXPECT_TRUE(HitsAt(physics(), -8.5f));
  // Scaling by 0.1 moves the centre to -1 and the half width to 0.2, so the box covers x from -1.2
  // to -0.8.
  g->transform()->SetLocalScale({0.1f, 1, 1});  // centre offset and size scale with the object
  Steps(1);
  EXPECT_FALSE(HitsAt(physics(), -8.5f));
  EXPECT_TRUE(HitsAt(physics(), -1.1f));
  // The same span shifted by 20 runs from 18.8 to 19.2, which contains 18.9.
  g->transform()->SetPosition({20, 0, 0});  // a static collider follows its transform at the next step
  Steps(1);
  EXPECT_FALSE(HitsAt(physics(), -1.1f));
  EXPECT_TRUE(HitsAt(physics(), 18.9f));
}

TEST_F(PhysicsTest, BodyAdoptsCollidersBelowItAndReleasesThemAsStatic) {
  GameObject* root = w().CreateObject("Root");
  root->transform()->SetPosition({0, 5, 0});
  root->AddComponent<BoxCollider>();
  GameObject* child = w().CreateObject("Child", root->transform());
  child->transform()->SetLocalPosition({3, 0, 0});
  child->AddComponent<BoxCollider>();
  auto* rb = root->AddComponent<Rigidbody>();  // added after its colliders
  // Both colliders belong to the one body on the root; the child gets none of its own.
  ASSERT_EQ(physics().bodyCount(), 1);
  Seconds(0.5f);
  const float fallen = root->transform()->position().y;
  EXPECT_LT(fallen, 4.0f);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({3, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, rb) << "the child's collider moves with the body";
  // The ray meets the top face of a unit box, half a metre above its centre. The child's centre is
  // level with the root, as free fall does not turn the body.
  EXPECT_NEAR(hit.point.y, fallen + 0.5f, 1e-3f);
  const Bounds b = child->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(glm::length(b.center - Vec3(3, fallen, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(b.extents.x, 0.5f, 0.05f);
  w().DestroyImmediate(rb);
  Seconds(0.5f);
  // Compared exactly, since nothing may move the object once its body is gone. The ray below shows
  // that the child's collider outlived the body.
  EXPECT_EQ(root->transform()->position().y, fallen) << "no body: static again";
  ASSERT_TRUE(physics().Raycast({3, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, CopiesOfABodyTemplateAreIndependentBodies) {
  GameObject* tpl = w().CreateObject("Template");
  tpl->transform()->SetPosition({0, 9999, 0});
  tpl->AddComponent<BoxCollider>();
  auto* rb = tpl->AddComponent<Rigidbody>();
  rb->SetMass(250);
  rb->SetUseGravity(false);
  tpl->SetActive(false);
  // Deactivating the template takes its body out of the simulation, so only the two activated
  // copies are counted later.
  EXPECT_EQ(physics().bodyCount(), 0);
  GameObject* a = w().Instantiate(tpl, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
  GameObject* b = w().Instantiate(tpl, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
  a->SetActive(true);
  b->SetActive(true);
  EXPECT_EQ(physics().bodyCount(), 2);
  EXPECT_EQ(a->GetComponent<Rigidbody>()->mass(), 250.0f);
  // Only one copy is set moving: it rises 1 m in 1 s, and the other must stay put, which it would
  // not if they shared a body.
  a->GetComponent<Rigidbody>()->SetVelocity({0, 1, 0});
  Seconds(1);
  EXPECT_NEAR(a->transform()->position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(b->transform()->position().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, SceneLoadAndWorldTeardownLeaveNothingBehind) {
  w().RegisterScene(1, [](World& w) {
    GameObject* g = w.CreateObject("Crate");
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
  });
  w().LoadSceneNow(1);
  Steps(2);
  EXPECT_EQ(physics().bodyCount(), 1);
  // Loading the same scene again must remove the first crate; otherwise both counts would be 2.
  w().LoadSceneNow(1);
  EXPECT_EQ(physics().bodyCount(), 1);
  EXPECT_EQ(physics().colliderCount(), 1);
  world.reset();  // destroys objects, then the physics world
  // physics() reads through the world pointer, so a new world has to be in place before the count
  // is checked.
  world = std::make_unique<World>();
  World::SetCurrent(world.get());
  EXPECT_EQ(physics().bodyCount(), 0);
}

TEST_F(PhysicsTest, MalformedMeshesBuildFromTheirGoodTriangles) {
  // One good upward triangle over x, z in [0, 1], then triangles that must be left out.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {NAN, 0, 0}, {5, 0, INFINITY}});
  // After the good triangle, the second uses the NaN vertex, the third the infinite one, the
  // fourth an index past the five vertices, and the last repeats a vertex and so has no area.
  mesh->SetTriangles({0, 1, 2, 0, 3, 2, 1, 4, 2, 0, 1, 99, 2, 2, 1}, 0);
  GameObject* g = w().CreateObject("Mesh");
  auto* mc = g->AddComponent<MeshCollider>();
  mc->SetSharedMesh(mesh);
  RaycastHit hit;
  // (0.2, 0.2) lies inside the good triangle because x + z is below 1; x = 3 is outside it.
  EXPECT_TRUE(physics().Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, hit));
  EXPECT_FALSE(physics().Raycast({3, 5, 0.2f}, {0, -1, 0}, hit));
  mc->SetConvex(true);  // the hull of the finite points
  EXPECT_TRUE(physics().Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, hit));

  struct Case {
    const char* name;
    MeshPtr mesh;
  } empty[] = {{"no mesh", nullptr}, {"no vertices", std::make_shared<Mesh>()}};
  // The collider still carries the earlier mesh, so a miss at a point that was hit before shows
  // that the old shape was dropped.
  for (const Case& c : empty) {
    SCOPED_TRACE(c.name);
    mc->SetConvex(false);
    mc->SetSharedMesh(c.mesh);
    EXPECT_FALSE(physics().Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, hit));
    auto* rb = g->AddComponent<Rigidbody>();  // a body with nothing to collide still steps
    Steps(2);
    w().DestroyImmediate(rb);
  }
}
