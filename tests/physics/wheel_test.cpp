// Wheel colliders on a four-wheel body: suspension at rest, driving, steering, braking, contact and pose.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/physics/physics_fixture.h"
#include "tests/physics/physics_scenes.h"

using namespace eng;
using physics_scenes::Car;

namespace {

struct WheelTest : PhysicsTest {
  Car car;
  WheelTest() {
    physics_scenes::Ground(w(), 40, 10.0f);  // 400 m square
    car = physics_scenes::MakeCar(w(), {0, 0.6f, 0});
    Seconds(2);  // settle on the springs
  }
};

}  // namespace

TEST_F(WheelTest, RestsOnItsSpringsAtTheTargetPosition) {
  EXPECT_NEAR(car.root->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.02f);
  for (WheelCollider* wc : car.wheels) {
    EXPECT_TRUE(wc->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(wc->GetGroundHit(hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 60.0f) << "each wheel carries a quarter of the weight";
    EXPECT_EQ(hit.collider, w().Find("Ground")->GetComponent<Collider>());
    Vec3 pos;
    Quat rot;
    wc->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.02f) << "the wheel centre sits one radius above the ground";
  }
}

TEST_F(WheelTest, MotorTorqueOnTwoWheelsAcceleratesForwardAndSpinsThem) {
  car.Drive(400, 0, 0);
  Seconds(3);
  // 2 x 400 N m / 0.35 m on 1200 kg is 1.9 m/s^2; the wheels' own inertia takes a little.
  EXPECT_GT(car.speed(), 4.5f);
  EXPECT_LT(car.speed(), 6.0f);
  EXPECT_GT(car.root->transform()->position().z, 6.0f);
  EXPECT_NEAR(car.root->transform()->position().x, 0.0f, 0.05f) << "drives straight";
  for (WheelCollider* wc : car.wheels) {
    // Rolling without slip: rpm = v / r in revolutions per minute.
    EXPECT_NEAR(wc->rpm(), car.speed() / 0.35f * 60 / (2 * 3.14159265f), 8.0f);
  }
  car.Drive(-400, 0, 0);
  Seconds(6);
  EXPECT_LT(car.speed(), -2.0f) << "negative torque reverses";
}

TEST_F(WheelTest, SteeringAngleFollowsTheEngineAxes) {
  // A positive angle turns forward towards +X (right), as a positive rotation about Y does.
  struct Case {
    float steer;
    float sideSign;  // sign of the car's x after the drive
  } cases[] = {{-20.0f, -1.0f}, {20.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steer);
    car.root->transform()->SetPositionAndRotation({0, 0.5f, 0}, Quat(1, 0, 0, 0));
    car.body->SetVelocity(Vec3(0));
    car.body->SetAngularVelocity(Vec3(0));
    car.Drive(300, c.steer, 0);
    Seconds(4);
    const Vec3 p = car.root->transform()->position();
    EXPECT_GT(p.z, 3.0f);
    EXPECT_GT(p.x * c.sideSign, 1.0f);
    // Heading turned the same way: forward has an x component of that sign.
    EXPECT_GT(car.forward().x * c.sideSign, 0.2f);
    Vec3 pos;
    Quat rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    // Spin turns the wheel about its axle; the axle and the car's up give where it rolls.
    const Vec3 rolls = glm::cross(rot * kRight, car.root->transform()->up());
    EXPECT_NEAR(Angle(rolls, car.forward()), 20.0f, 0.5f);
    EXPECT_GT(glm::dot(glm::cross(car.forward(), rolls), kUp) * c.sideSign, 0.0f) << "steered towards the turn";
    EXPECT_NEAR(car.root->transform()->up().y, 1.0f, 0.05f) << "stays on its wheels";
  }
}

TEST_F(WheelTest, BrakeTorqueStopsTheCarAndHoldsIt) {
  car.Drive(600, 0, 0);
  Seconds(3);
  ASSERT_GT(car.speed(), 5.0f);
  car.Drive(0, 0, 1500);
  Seconds(3);
  EXPECT_LT(std::fabs(car.speed()), 0.05f);
  for (WheelCollider* wc : car.wheels) EXPECT_NEAR(wc->rpm(), 0.0f, 1.0f);
  const float z = car.root->transform()->position().z;
  Seconds(2);
  EXPECT_NEAR(car.root->transform()->position().z, z, 0.01f);
}

TEST_F(WheelTest, LockedWheelsSlidingSidewaysNeverSpinBackwards) {
  car.Drive(800, 0, 0);
  Seconds(4);
  car.Drive(0, 25, 0);
  Seconds(0.5f);  // turning hard: the tyres carry sideways load
  car.Drive(0, 25, 5000);
  for (int i = 0; i < 100 && car.speed() > 0.5f; ++i) {
    Steps(1);
    for (WheelCollider* wc : car.wheels) ASSERT_GE(wc->rpm(), -1.0f) << "step " << i;
  }
}

TEST_F(WheelTest, AWeakBrakeSlowsByItsTorque) {
  car.body->SetVelocity(car.forward() * 10.0f);
  Seconds(0.5f);  // the wheels spin up to the rolling speed
  const float v0 = car.speed();
  for (WheelCollider* wc : car.wheels) wc->brakeTorque = 105;  // 4 x 105 / 0.35 = 1200 N: 1 m/s^2
  Seconds(1);
  EXPECT_NEAR(v0 - car.speed(), 1.0f, 0.1f);
}

TEST_F(WheelTest, WheelsLeaveTheGroundWhenTheCarIsLifted) {
  car.root->transform()->SetPosition({0, 5, 0});
  car.body->SetVelocity(Vec3(0));
  Steps(2);
  for (WheelCollider* wc : car.wheels) {
    WheelHit hit;
    EXPECT_FALSE(wc->isGrounded());
    EXPECT_FALSE(wc->GetGroundHit(hit));
    Vec3 pos;
    Quat rot;
    wc->GetWorldPose(pos, rot);
    EXPECT_NEAR(wc->transform()->position().y - pos.y, 0.3f, 1e-3f) << "hangs at full travel";
  }
  Seconds(3);
  EXPECT_TRUE(car.wheels[0]->isGrounded());
  EXPECT_NEAR(car.root->transform()->position().y, 0.5f, 0.03f);
}

TEST(WheelDeterminism, SameInputsGiveTheSameState) {
  // Two runs of a car driving and steering over hills end bit for bit in the same place.
  auto run = [] {
    Time::Reset();
    World world;
    World::SetCurrent(&world);
    physics_scenes::Ground(world, 20, 4.0f, 0.8f);
    Car car = physics_scenes::MakeCar(world, {0, 1.5f, 0}, 30);
    for (int i = 0; i < 300; ++i) {
      car.Drive(250, i < 150 ? 15.0f : -10.0f, i > 250 ? 800.0f : 0.0f);
      FrameLoop::Instance().RunFrame(world, Time::fixedDeltaTime);
    }
    const Vec3 p = car.root->transform()->position();
    const Quat q = car.root->transform()->rotation();
    World::SetCurrent(nullptr);
    return std::vector<float>{p.x, p.y, p.z, q.w, q.x, q.y, q.z, car.wheels[0]->rpm()};
  };
  const std::vector<float> a = run(), b = run();
  EXPECT_EQ(a, b);
  EXPECT_GT(std::fabs(a[0]) + std::fabs(a[2]), 5.0f) << "the car did move";
}

TEST_F(PhysicsTest, ABrakedCarHoldsOnASlopeAndRollsDownOnceReleased) {
  GameObject* ground = physics_scenes::Ground(w(), 20, 5.0f);
  ground->transform()->SetRotation(Euler(10, 0, 0));  // falls away towards +Z
  Car car = physics_scenes::MakeCar(w(), {0, 0.6f, 0}, 0);
  car.root->transform()->SetRotation(Euler(10, 0, 0));
  car.Drive(0, 0, 2000);
  Seconds(3);
  const Vec3 parked = car.root->transform()->position();
  Seconds(2);
  EXPECT_LT(glm::length(car.root->transform()->position() - parked), 0.01f);
  car.Drive(0, 0, 0);
  Seconds(2);
  // Down a 10 degree slope: about g sin(10) = 1.7 m/s^2 less the wheels' inertia.
  EXPECT_GT(car.root->transform()->position().z - parked.z, 2.0f);
  EXPECT_GT(car.speed(), 2.0f);
  EXPECT_NEAR(car.root->transform()->position().x, 0.0f, 0.05f);
}
