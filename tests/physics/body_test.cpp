// Rigid bodies on the fixed step: falling and resting, pose both ways, time scale, mass and forces.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/physics/physics_fixture.h"
#include "tests/physics/physics_scenes.h"

using namespace eng;

namespace {

// Steps a world for a known number of fixed steps and compares poses, velocities and mass
// properties with values that can be worked out by hand. Each Add helper gives an object one
// collider shape, and a RestCase pairs such a helper with the height at which the object's origin
// must settle. Several tests switch gravity off so that the expected speed or distance follows
// from the inputs alone. The expected numbers rely on a fixed step of 0.02 s.
struct RestCase {
  const char* name;
  void (*add)(GameObject*);
  float restY;  // height of the object's origin when resting on y = 0
};

void AddBox(GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({1, 1, 1}); }
void AddOffsetBox(GameObject* g) {
  auto* b = g->AddComponent<BoxCollider>();
  // The underside lies at 1 - 0.25 = 0.75 m above the origin, so on the ground the origin ends at
  // y = -0.75.
  b->SetSize({2, 0.5f, 2});
  b->SetCenter({0, 1, 0});  // the shape sits 1 m above the origin
}
void AddSphere(GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.3f); }
void AddScaledBox(GameObject* g) {
  // The collider keeps its default size of 1, and the Y scale of 0.5 makes it 0.5 m high, which
  // gives a rest height of 0.25.
  g->transform()->SetLocalScale({2, 0.5f, 2});
  g->AddComponent<BoxCollider>();
}
void AddCapsuleOnSide(GameObject* g) {
  auto* c = g->AddComponent<CapsuleCollider>();
  c->SetDirection(0);  // lies along X, so it cannot roll over onto a cap
  c->SetRadius(0.25f);
  c->SetHeight(1.5f);
}

}  // namespace

TEST_F(PhysicsTest, BodiesFallOntoAStaticMeshAndRestAtTheRightHeight) {
  const RestCase cases[] = {
      {"unit box", AddBox, 0.5f},
      {"box with centre offset", AddOffsetBox, -0.75f},
      {"sphere", AddSphere, 0.3f},
      {"box scaled by its object", AddScaledBox, 0.25f},
      {"capsule on its side", AddCapsuleOnSide, 0.25f},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each shape gets its own world, so no earlier body is in the way. The old world is destroyed
    // by this assignment, so SetCurrent must follow at once.
    world = std::make_unique<World>();
    World::SetCurrent(world.get());
    physics_scenes::Ground(w());
    GameObject* g = w().CreateObject("Falling");
    g->transform()->SetPosition({0.3f, 4, -0.2f});  // lands next to a vertex and a diagonal edge
    c.add(g);
    auto* rb = g->AddComponent<Rigidbody>();
    Seconds(0.5f);
    // Half a second of free fall covers about 1.2 m, from y = 4 to below 3.
    EXPECT_LT(g->transform()->position().y, 3.0f) << "the pose is written back while falling";
    Seconds(3.0f);
    EXPECT_NEAR(g->transform()->position().y, c.restY, 0.03f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    // The mesh edges near the landing point must not kick the body sideways.
    EXPECT_NEAR(g->transform()->position().x, 0.3f, 0.02f);
  }
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
  physics_scenes::Ground(w());
  GameObject* g = w().CreateObject("Box");
  g->transform()->SetPosition({0, 5, 0});
  AddBox(g);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  Steps(5);
  const Vec3 p = g->transform()->position();
  const Vec3 v = rb->velocity();
  const long steps = physics().stepCount();
  Time::timeScale = 0;
  Steps(50);
  // At scale 0 frames still run but no fixed step does. Pose and velocity are therefore compared
  // exactly, without a tolerance.
  EXPECT_EQ(physics().stepCount(), steps);
  EXPECT_EQ(g->transform()->position(), p);
  EXPECT_EQ(rb->velocity(), v);
  Time::timeScale = 1;
  Steps(1);
  EXPECT_LT(g->transform()->position().y, p.y);
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
  GameObject* g = w().CreateObject("Box");
  AddBox(g);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({2, 0, 0});
  Steps(10);
  // 10 steps of 0.02 s at 2 m/s make 0.4 m.
  EXPECT_NEAR(g->transform()->position().x, 0.4f, 1e-3f);
  g->transform()->SetPosition({100, 9999, 0});
  Steps(1);
  // One step at the kept 2 m/s adds 0.04 m to the new position; a lost velocity would leave x at
  // 100. Floats near 9999 are about 0.001 apart, which calls for a looser tolerance on y.
  EXPECT_NEAR(g->transform()->position().x, 100.04f, 1e-2f);
  EXPECT_NEAR(g->transform()->position().y, 9999.0f, 1e-2f);
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  physics_scenes::Ground(w());
  GameObject* pusher = w().CreateObject("Pusher");
  pusher->transform()->SetPosition({-3, 0.5f, 0});
  AddBox(pusher);
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->SetKinematic(true);
  GameObject* box = w().CreateObject("Box");
  box->transform()->SetPosition({0, 0.5f, 0});
  AddBox(box);
  box->AddComponent<Rigidbody>()->SetMass(10);
  for (int i = 0; i < 100; ++i) {
    // 0.04 m per step is 2 m/s. The faces start 2 m apart, so they meet after about 50 steps, and
    // the last value, at i = 99, is -3 + 3.96 = 0.96.
    pusher->transform()->SetPosition({-3 + i * 0.04f, 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 0.96f, 1e-4f) << "a kinematic body is never moved by physics";
  // The pusher's front face ends at 0.96 + 0.5 = 1.46, so a box that had not been pushed clear
  // would still be near 0.
  EXPECT_GT(box->transform()->position().x, 1.2f) << "the box was pushed ahead of the kinematic body";
}

TEST_F(PhysicsTest, ForcesImpulsesAndMass) {
  struct Case {
    const char* name;
    ForceMode mode;
    float mass;
    // Force and acceleration act over one step: 100 N on 2 kg gives 1 m/s, and 100 m/s² gives 2
    // m/s. Impulse and velocity change count in full, whatever the step length: 100 / 4 = 25 m/s
    // and 100 m/s.
    float expectedSpeedAfterOneStep;
  } cases[] = {
      {"force 100 N on 2 kg", ForceMode::Force, 2, 100.0f / 2 * 0.02f},
      {"acceleration ignores mass", ForceMode::Acceleration, 2, 100.0f * 0.02f},
      {"impulse 100 N s on 4 kg", ForceMode::Impulse, 4, 25.0f},
      {"velocity change ignores mass", ForceMode::VelocityChange, 4, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = w().CreateObject(c.name);
    AddBox(g);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->SetMass(c.mass);
    rb->AddForce({100, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeedAfterOneStep, 1e-3f);
    // The next case puts its box at the same place, and an overlap would disturb its speed.
    w().DestroyImmediate(g);
  }
}

TEST_F(PhysicsTest, RefusedMassKeepsTheOldOne) {
  GameObject* g = w().CreateObject("Box");
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetMass(3);
  // None of these gives a usable inverse mass: 1 / 0 is infinite, 1 / INFINITY is zero, a negative
  // mass would accelerate against the force, and NaN spreads through the arithmetic.
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) rb->SetMass(bad);
  EXPECT_EQ(rb->mass(), 3.0f);
}

TEST_F(PhysicsTest, CentreOfMassIsTheCollidersCentreUnlessSet) {
  GameObject* g = w().CreateObject("Body");
  g->transform()->SetPosition({10, 0, 0});
  auto* big = g->AddComponent<BoxCollider>();
  big->SetSize({2, 2, 2});  // volume 8 at x = 0
  GameObject* child = w().CreateObject("Small", g->transform());
  child->transform()->SetLocalPosition({9, 0, 0});
  child->AddComponent<BoxCollider>();  // volume 1 at x = 9
  auto* rb = g->AddComponent<Rigidbody>();
  // The centres are weighted by volume: (8 * 0 + 1 * 9) / 9 = 1, and the object's position at x =
  // 10 makes that 11 in world space.
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 11.0f, 1e-4f);
  // An explicit centre replaces the computed one and is local to the body, so world x drops from
  // 11 back to 10.
  rb->SetCenterOfMass({0, -0.5f, 0});
  EXPECT_NEAR(rb->worldCenterOfMass().y, -0.5f, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsAnOffCentrePushFromSpinningTheBody) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    GameObject* g = w().CreateObject("Box");
    AddBox(g);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(frozen);
    // The push along Z acts 0.5 m off centre, which gives a turning effect about Y. Freezing must
    // remove only the spin: the 10 N s still yield 10 m/s in both cases.
    rb->AddForceAtPosition({0, 0, 10}, g->transform()->position() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
    Steps(5);
    EXPECT_EQ(glm::length(rb->angularVelocity()) > 0.1f, !frozen);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
    w().DestroyImmediate(g);
  }
}

TEST_F(PhysicsTest, ABodyAtRestFallsAsleepAndWakesWhenPushed) {
  physics_scenes::Ground(w());
  GameObject* g = w().CreateObject("Box");
  g->transform()->SetPosition({0, 0.5f, 0});
  AddBox(g);
  auto* rb = g->AddComponent<Rigidbody>();
  Seconds(4);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
  // Checked before any step, because AddForce itself has to wake the body.
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_GT(g->transform()->position().z, 0.1f);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
}
