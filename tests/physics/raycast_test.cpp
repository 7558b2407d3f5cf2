// Ray casts: nearest hit with point, normal, distance, collider and tag; layer masks; triggers; bodies.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/physics/physics_fixture.h"
#include "tests/physics/physics_scenes.h"

using namespace eng;

namespace {

// The walls carry colliders but no Rigidbody, so they are static. Each test gets a new set, and
// the trigger stands in front of every wall for a ray that starts at z = 0.
struct RaycastTest : PhysicsTest {
  // Three walls across +Z at z = 5, 10 and 15, on layers 0, 8 and 0; a trigger at z = 2.
  RaycastTest() {
    Wall("Near", 5, 0, "Wall");
    Wall("Masked", 10, 8, "barier");
    Wall("Far", 15, 0, "Wall");
    GameObject* t = Wall("Zone", 2, 0, "Zone");
    t->GetComponent<Collider>()->SetTrigger(true);
  }
  // The box is centred on the object and 1 thick, so its faces lie at z - 0.5 and z + 0.5: a wall
  // at 5 is first met at 4.5. In x and y it reaches from -5 to 5.
  GameObject* Wall(const char* name, float z, int layer, const char* tag) {
    GameObject* g = w().CreateObject(name);
    g->SetLayer(layer);
    g->SetTag(tag);
    g->transform()->SetPosition({0, 0, z});
    g->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    return g;
  }
};

}  // namespace

TEST_F(RaycastTest, HitsTheNearestColliderWithPointNormalDistanceAndTag) {
  RaycastHit hit;
  // The origin is off centre so that a point taken from the wall's centre would fail. The query is
  // left out, so the zone at z = 2 is passed through.
  ASSERT_TRUE(physics().Raycast({1, 2, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_EQ(hit.tag(), "Wall");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.point - Vec3(1, 2, 4.5f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RaycastTest, LayerMasksDistanceAndDirection) {
  // The limits 4.4 and 4.6 bracket the near face at 4.5. The ray from z = 7 starts between Near
  // and Masked, and the one from z = 12 runs back to Masked's rear face at 10.5.
  struct Case {
    const char* name;
    Vec3 origin, dir;
    float maxDistance;
    uint32_t mask;
    const char* expected;  // null: no hit
  } cases[] = {
      {"mask without layer 0 skips to the masked layer", {0, 0, 0}, {0, 0, 1}, 100, 1u << 8, "Masked"},
      {"mask without layer 8 passes through it", {0, 0, 7}, {0, 0, 1}, 100, ~(1u << 8), "Far"},
      {"short ray stops before the wall", {0, 0, 0}, {0, 0, 1}, 4.4f, kAllLayers, nullptr},
      {"ray just long enough", {0, 0, 0}, {0, 0, 1}, 4.6f, kAllLayers, "Near"},
      {"direction need not be unit length", {0, 0, 12}, {0, 0, -7}, 100, kAllLayers, "Masked"},
      {"empty mask hits nothing", {0, 0, 0}, {0, 0, 1}, 100, 0, nullptr},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, kAllLayers, nullptr},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, kAllLayers, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    RaycastQuery q;
    q.layerMask = c.mask;
    const bool got = physics().Raycast(c.origin, c.dir, hit, c.maxDistance, q);
    EXPECT_EQ(got, c.expected != nullptr);
    // The hit is read only after a reported hit; on a miss it holds nothing to compare.
    if (got && c.expected) {
      EXPECT_EQ(hit.gameObject()->name(), c.expected);
    }
  }
}

TEST_F(RaycastTest, TriggersAreSkippedUnlessAsked) {
  RaycastHit hit;
  RaycastQuery q;
  q.hitTriggers = true;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, q));
  EXPECT_EQ(hit.tag(), "Zone");
  // This call passes no query, so it shows that skipping triggers is the default.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.tag(), "Wall");
}

TEST_F(RaycastTest, HitsTheRightColliderOfABodyAndFollowsItsMotion) {
  GameObject* car = w().CreateObject("Car");
  car->SetTag("AI");
  car->transform()->SetPosition({0, 0, -10});
  car->AddComponent<BoxCollider>();
  GameObject* roof = w().CreateObject("Roof", car->transform());
  roof->SetTag("Roof");
  roof->transform()->SetLocalPosition({0, 2, 0});
  // The child has a collider but no Rigidbody of its own, so a hit on it reports the child's tag
  // together with the parent's body.
  roof->AddComponent<BoxCollider>();
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  RaycastHit hit;
  // At y = 2 the ray clears the car's own box, which ends at y = 0.5, and meets only the roof.
  ASSERT_TRUE(physics().Raycast({0, 2, -20}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.tag(), "Roof");
  EXPECT_EQ(hit.rigidbody, rb);
  ASSERT_TRUE(physics().Raycast({0, 0, -20}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.tag(), "AI");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  rb->SetVelocity({0, 0, 1});
  Seconds(1);
  ASSERT_TRUE(physics().Raycast({0, 0, -20}, {0, 0, 1}, hit));
  // One second at 1 m/s moves the front face from z = -10.5 to -9.5, which is 10.5 from the
  // origin.
  EXPECT_NEAR(hit.distance, 10.5f, 1e-2f);
  RaycastQuery q;
  // Ignoring the body lets the ray go on through the car to the wall behind it.
  q.ignoreBody = rb;
  ASSERT_TRUE(physics().Raycast({0, 0, -20}, {0, 0, 1}, hit, 100, q));
  EXPECT_EQ(hit.gameObject()->name(), "Near");
}

TEST_F(RaycastTest, HitsAScaledRotatedStaticMeshFromAbove) {
  GameObject* g = w().CreateObject("Floor");
  g->SetTag("Road");
  g->transform()->SetPosition({100, 3, 0});
  g->transform()->SetLocalScale({2, 1, 2});
  g->transform()->SetRotation(Euler(0, 90, 0));
  // Unscaled, the mesh would end at x = 101, so the hit at 101.8 needs the scale and the miss at
  // 102.2 shows where it stops.
  g->AddComponent<MeshCollider>()->SetSharedMesh(physics_scenes::GridMesh(2, 1.0f));  // 2 m square
  RaycastHit hit;
  // Scaled by 2 the floor spans 4 m: x = 98..102.
  ASSERT_TRUE(physics().Raycast({101.8f, 10, 1.8f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.tag(), "Road");
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(physics().Raycast({102.2f, 10, 0}, {0, -1, 0}, hit));
}
