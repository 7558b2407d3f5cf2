// Hinge and fixed joints between two bodies or a body and the world.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/physics/physics_fixture.h"

using namespace eng;

namespace {
// Holds 0.5 m boxes in the air by joints and steps the world under gravity, so a joint without
// effect shows up as a fall. Box creates the body; each test then adds the joint component and
// sets its fields before the first step. A joint whose connectedBody is left unset holds its body
// to the world.
Rigidbody* Box(World& w, const char* name, const Vec3& at) {
  GameObject* g = w.CreateObject(name);
  g->transform()->SetPosition(at);
  g->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  return g->AddComponent<Rigidbody>();
}
}  // namespace

TEST_F(PhysicsTest, FixedJointHoldsABodyToTheWorldAndToAnother) {
  Rigidbody* a = Box(w(), "A", {0, 5, 0});
  Rigidbody* b = Box(w(), "B", {1, 5, 0});
  a->gameObject()->AddComponent<FixedJoint>();  // to the world
  auto* ab = b->gameObject()->AddComponent<FixedJoint>();
  ab->connectedBody = a;
  Seconds(2);
  EXPECT_NEAR(glm::length(a->transform()->position() - Vec3(0, 5, 0)), 0.0f, 0.02f);
  // B hangs on A, so the errors of both joints add up and the tolerance is wider. Free fall for 2
  // s would be about 20 m.
  EXPECT_NEAR(glm::length(b->transform()->position() - Vec3(1, 5, 0)), 0.0f, 0.05f);
  EXPECT_TRUE(ab->active());
}

TEST_F(PhysicsTest, HingeSwingsAboutItsAxisOnly) {
  // A pendulum: hinged to the world at its top end about Z, released sideways.
  Rigidbody* bob = Box(w(), "Bob", {0, 5, 0});
  auto* hinge = bob->gameObject()->AddComponent<HingeJoint>();
  // The anchor is local to the body: (0, 5, 0) + (0, 1, 0) puts the pivot at (0, 6, 0), 1 m above
  // the centre.
  hinge->anchor = {0, 1, 0};
  hinge->axis = {0, 0, 1};
  bob->SetVelocity({2, 0, 0});
  float maxAngle = 0;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    const Vec3 p = bob->transform()->position();
    EXPECT_NEAR(glm::length(p - Vec3(0, 6, 0)), 1.0f, 0.02f) << "stays one metre from the anchor";
    EXPECT_NEAR(p.z, 0.0f, 1e-3f) << "moves in the plane normal to the axis";
    maxAngle = std::max(maxAngle, std::fabs(hinge->angle()));
  }
  // 2 m/s lifts the bob by about 4 / 19.62 = 0.2 m, a swing of roughly 37 degrees.
  EXPECT_GT(maxAngle, 20.0f);
}

TEST_F(PhysicsTest, HingeLimitsAndBreakForce) {
  Rigidbody* door = Box(w(), "Door", {0, 5, 0});
  auto* hinge = door->gameObject()->AddComponent<HingeJoint>();
  hinge->anchor = {0, 1, 0};
  hinge->axis = {0, 0, 1};
  hinge->useLimits = true;
  hinge->minAngle = -10;
  hinge->maxAngle = 10;
  door->SetVelocity({3, 0, 0});
  Seconds(1);
  // Without limits 3 m/s would carry it past 50 degrees; 2 degrees of overshoot are allowed.
  EXPECT_LT(std::fabs(hinge->angle()), 12.0f);
  hinge->breakForce = 50;  // the box weighs 9.81 N; a hard pull breaks it
  Steps(2);
  // The joint must survive ordinary load first, so that the break below is due to the pull.
  ASSERT_TRUE(hinge->active());
  door->AddForce({0, -5000, 0});
  Steps(2);
  EXPECT_TRUE(hinge->broken());
  EXPECT_FALSE(hinge->active());
  Seconds(1);
  EXPECT_LT(door->transform()->position().y, 3.0f) << "falls once broken";
}

TEST_F(PhysicsTest, JointReturnsWithItsConnectedBody) {
  Rigidbody* a = Box(w(), "A", {0, 5, 0});
  Rigidbody* b = Box(w(), "B", {0, 4, 0});
  a->gameObject()->AddComponent<FixedJoint>();
  auto* j = b->gameObject()->AddComponent<FixedJoint>();
  j->connectedBody = a;
  Steps(2);
  ASSERT_TRUE(j->active());
  a->gameObject()->SetActive(false);
  // The joint drops out at once, without a step, while its return is checked after one.
  EXPECT_FALSE(j->active());
  Steps(10);
  a->gameObject()->SetActive(true);
  Steps(1);
  EXPECT_TRUE(j->active());
}
