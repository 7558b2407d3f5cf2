// SoftBodyWheel against a hand-filled solver state: radius and rolling speed, the contact vertex, sound
// switching, the skid sound and the skid marks paced by solver steps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "vehicle/soft_body_wheel.h"

using eng::Vec3;

namespace {

const float* kFrictions = SoftBodyPBDController::kSurfaceFrictions;

// A wheel on the x axis (axle points 0 and 1) with four driven vertices 2..5 around it, the first of
// them (radius 0.3) farthest from the axle.
struct WheelTest : ::testing::Test {
  eng::World world;
  // Held by pointer because the wheel keeps raw pointers to these records; they stay valid while
  // the vector grows.
  std::vector<std::unique_ptr<SoftBodyVertex2>> records;
  SoftBodySolver s;
  SoftBodyWheel* w = nullptr;
  long steps = 0;

  void SetUp() override {
    const Vec3 pos[] = {{-0.1f, 0, 0}, {0.1f, 0, 0}, {0, -0.3f, 0}, {0, 0, 0.25f}, {0, 0.25f, 0}, {0, 0, -0.25f}};
    for (int i = 0; i < 6; ++i) {
      auto v = std::make_unique<SoftBodyVertex2>();
      v->Position = pos[i];
      // Record i and slot i of the solver arrays describe the same point, so a test can use one
      // index for both.
      v->IDInGlobalList = i;
      records.push_back(std::move(v));
    }
    s.Position.assign(std::begin(pos), std::end(pos));
    s.Velocity.assign(6, SoftBodyVec3());
    s.IsNowCollided.assign(6, 0);
    s.NowCollidedSurfaceNormal.assign(6, Vec3(0, 1, 0));
    s.NowCollidedSpeedDirectionBySurfaceVector.assign(6, Vec3(0));
    // Every slot names surface 3 from the start, yet that alone is no contact: IsNowCollided has
    // to be set as well.
    s.NowCollidedSurfaceType.assign(6, 3);
    w = world.CreateObject("car")->AddComponent<SoftBodyWheel>();
    w->Point1 = records[0].get();
    w->Point2 = records[1].get();
    for (int i = 2; i < 6; ++i) w->Vertices.push_back(records[i].get());
    // Runs after the axle points and vertices are in place; Radius and vertexForRPM are read from
    // it without any Frame.
    w->Init();
  }
  // Contacts stay set until the test ends, so a second call on another vertex adds a contact and
  // one on the same vertex replaces its surface and slide.
  void Touch(int vertex, int surface, Vec3 slide) {
    s.IsNowCollided[vertex] = 1;
    s.NowCollidedSurfaceType[vertex] = surface;
    s.NowCollidedSpeedDirectionBySurfaceVector[vertex] = slide;
  }
  // UpdateFrom gets the running total, not the increment: Frame(25), Frame(5), Frame(1) pass 25,
  // 30 and 31. The default 0 is a frame in which the solver made no step.
  void Frame(long newSteps = 0) {
    steps += newSteps;
    w->UpdateFrom(s, Vec3(0), steps, kFrictions);
  }
  bool SoundOn(eng::AudioSource* a) { return a->gameObject()->activeSelf(); }
};

TEST_F(WheelTest, RadiusAndRollingSpeed) {
  EXPECT_FLOAT_EQ(w->Radius, 0.3f);
  EXPECT_EQ(w->vertexForRPM, records[2].get());
  // The bottom vertex moving along +z relative to the axle: rolling forward about +x.
  s.Velocity[2] = Vec3(0, 0, 2);
  Frame();
  // The axle points stand still, so the relative speed is 2 and comes out as 7.2, a factor of 3.6.
  // The sign is left open here; the second half only requires that it flips.
  EXPECT_NEAR(std::fabs(w->Speed), 7.2f, 1e-4f);
  s.Velocity[2] = Vec3(0, 0, -2);
  const float forward = w->Speed;
  Frame();
  EXPECT_FLOAT_EQ(w->Speed, -forward);
}

TEST_F(WheelTest, FirstFrameSwitchesSoundsOffWithoutContact) {
  EXPECT_TRUE(SoundOn(w->skidSource()));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SoundOn(w->surfaceSource(i)));
  Frame();
  EXPECT_EQ(w->lastSurfaceType, -1);
  EXPECT_FALSE(SoundOn(w->skidSource()));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(SoundOn(w->surfaceSource(i))) << i;

  // The slide is zero, yet the skid source goes on: whether it is active follows the surface, and
  // the slide only sets its volume.
  Touch(3, 3, Vec3(0));
  Frame();
  EXPECT_TRUE(SoundOn(w->skidSource()));
  EXPECT_TRUE(SoundOn(w->surfaceSource(3)));
  Touch(3, 1, Vec3(0));
  Frame();
  EXPECT_FALSE(SoundOn(w->skidSource()));
  EXPECT_FALSE(SoundOn(w->surfaceSource(3)));
  EXPECT_TRUE(SoundOn(w->surfaceSource(1)));
}

TEST_F(WheelTest, FirstContactInVertexOrderCounts) {
  // Vertex 5 is touched first and slides harder, but vertex 3 stands earlier in Vertices, so its
  // surface, slide and position must win.
  Touch(5, 0, Vec3(0.5f, 0, 0));
  Touch(3, 2, Vec3(0.002f, 0, 0));
  Frame();
  EXPECT_EQ(w->IsNowCollidedCount, 1);
  EXPECT_EQ(w->NowCollidedSurfaceType, 2);
  EXPECT_FLOAT_EQ(w->SkidValue, 0.002f);
  EXPECT_EQ(w->NowCollidedPosition, Vec3(0, 0, 0.25f));
  EXPECT_EQ(w->particles(0)->emissionRate, 0);
  EXPECT_GT(w->particles(2)->emissionRate, 0);
}

TEST_F(WheelTest, SkidSoundOnAsphalt) {
  // The three points fit a ramp from 0 at a slide of 0.005 to 1 at 0.015: (0.0075 - 0.005) / 0.01
  // = 0.25.
  const std::pair<float, float> cases[] = {{0.004f, 0}, {0.015f, 1}, {0.0075f, 0.25f}};
  for (auto [slide, volume] : cases) {
    Touch(2, 3, Vec3(slide, 0, 0));
    Frame();
    EXPECT_NEAR(w->skidSource()->volume, volume, 1e-5f) << slide;
    // A slide of 0.0075 is already audible but not yet a skid, and the asphalt particles wait for
    // the skid.
    EXPECT_EQ(w->IsSkid, slide > 0.01f);
    EXPECT_EQ(w->particles(3)->emissionRate > 0, w->IsSkid);
  }
}

TEST_F(WheelTest, MarksPacedBySolverSteps) {
  Touch(2, 3, Vec3(0.05f, 0, 0));  // skidding on asphalt
  Frame();
  EXPECT_EQ(w->markSlot, 383) << "no steps yet, no marks";
  const Vec3 first = w->lastMarkPosition;  // where the trail stopped last time

  s.Position[2] = Vec3(0, -0.3f, 1);
  // One mark per ten whole steps: 25 steps give two marks, each moving the slot by two, so 383 + 4
  // wraps at 384 to 3.
  Frame(25);
  EXPECT_EQ(w->markSlot, 3) << "two marks";
  EXPECT_EQ(w->lastStepCount, 20) << "five steps carried over";
  const Vec3 now = w->NowCollidedPosition;
  auto centre = [&](int quad) {
    const auto& v = w->markVertices();
    return (v[4 * quad] + v[4 * quad + 1] + v[4 * quad + 2] + v[4 * quad + 3]) * 0.25f;
  };
  const Vec3 lift(0, 0.01f, 0);
  // The marks are spread back from the new contact towards the old one: the first at the contact,
  // the second halfway.
  EXPECT_NEAR(glm::distance(centre(0), now + lift), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(centre(1), (now + first) * 0.5f + lift), 0, 1e-5f);
  // A mark is a 0.3 square on the ground.
  const auto& v = w->markVertices();
  EXPECT_NEAR(glm::distance(v[0], v[1]), 0.3f, 1e-5f);
  EXPECT_NEAR(glm::distance(v[0], v[2]), 0.3f * std::sqrt(2.0f), 1e-5f);

  Frame(5);
  EXPECT_EQ(w->markSlot, 3) << "ten steps since the last marks are not more than ten";
  // Step 31 is 11 past the stored 20, which allows one more mark and moves the slot from 3 to 5.
  Frame(1);
  EXPECT_EQ(w->markSlot, 5);
}

TEST_F(WheelTest, NoMarksWithoutSkid) {
  Touch(2, 3, Vec3(0.001f, 0, 0));
  Frame(100);
  EXPECT_EQ(w->markSlot, 383);
  // The count moves on without a skid, so idle steps are not saved up and released as a burst of
  // marks later.
  EXPECT_EQ(w->lastStepCount, 100);
}

TEST_F(WheelTest, MarkSlotsWrapOntoTheOldest) {
  // SkidMesh is called without a Frame before it, so the ground normal has to be set by hand.
  w->NowCollidedSurfaceNormal = Vec3(0, 1, 0);
  for (int i = 0; i < 193; ++i) w->SkidMesh(Vec3(static_cast<float>(i), 0, 0));
  EXPECT_EQ(w->markSlot, 1);
  const auto& v = w->markVertices();
  EXPECT_NEAR((v[0].x + v[1].x) * 0.5f, 192, 1e-4f) << "mark 193 overwrote mark 1";
  EXPECT_NEAR((v[4].x + v[5].x) * 0.5f, 1, 1e-4f) << "mark 2 is still there";
  // The 192 quads use vertices 0 to 767; the last quad starts at 764 and still holds the mark made
  // at x = 191.
  EXPECT_NEAR((v[764].x + v[765].x) * 0.5f, 191, 1e-4f);
}

}  // namespace
