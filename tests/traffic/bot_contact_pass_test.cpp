// The car-against-bot pass on a few vertices: a vertex that entered a box ends on its surface, the
// momentum it lost is what the bot gains, friction holds back the slide along the face, and vertices
// outside the box or without collision are left alone.
#include <gtest/gtest.h>

#include <vector>

#include "tests/traffic/vertex_arrays.h"
#include "traffic/bot_contact_pass.h"

namespace {

using Frame = VertexArrays;

constexpr float kDt = 0.001f;

BotBox StandingBox() {
  BotBox b;
  b.centre = {0, 1, 0};
  b.half = {1, 0.6f, 2};
  b.mass = 20;
  return b;
}

TEST(BotContactPass, VertexEndsOnTheSurfaceAndTheBotTakesItsMomentum) {
  Frame f;
  f.Add({0, 1, -2.01f}, {0, 1, -1.99f}, kDt);  // through the rear face at 20 m/s
  f.Add({3, 1, 0}, {3, 1, 0.02f}, kDt);       // beside the box
  f.Add({0, 1, 0}, {0, 1, 0}, kDt, false);    // inside, without collision
  BotBox box = StandingBox();
  const eng::Vec3 before = f.Position[0];
  const BotContactStats s = SolveBotContacts(SoftBodyCollisionVertices::Of(f), f.Mass.data(), eng::Vec3(0), &box, 1, kDt);
  EXPECT_EQ(s.contacts, 1);
  EXPECT_NEAR(f.Position[0].z, -2.001f, 1e-5f);
  EXPECT_EQ(f.Position[1], eng::Vec3(3, 1, 0.02f));
  EXPECT_EQ(f.Position[2], eng::Vec3(0, 1, 0));
  // Momentum: what the vertex lost (its velocity follows its position) the bot gained.
  const eng::Vec3 lost = f.Mass[0] * (before - f.Position[0]) / kDt;
  EXPECT_NEAR(box.impulse.z, lost.z, 1e-3f);
  EXPECT_NEAR(box.velocity.z, lost.z / box.mass, 1e-4f);
  EXPECT_GT(box.velocity.z, 0);  // pushed forward, the way the vertex was going
}

TEST(BotContactPass, FrictionHoldsBackTheSlideAlongTheFace) {
  for (float friction : {0.0f, 1.0f}) {
    SCOPED_TRACE(friction);
    Frame f;
    // Into the top face while sliding 5 mm along x.
    f.Add({0, 1.605f, 0}, {0.005f, 1.595f, 0}, kDt, true, friction);
    BotBox box = StandingBox();
    SolveBotContacts(SoftBodyCollisionVertices::Of(f), f.Mass.data(), eng::Vec3(0), &box, 1, kDt);
    EXPECT_NEAR(f.Position[0].y, 1.601f, 1e-5f);
    // The world collisions' rule: the slide is cut by (v + 100) / (10 v + 100) times the friction.
    const float v = glm::length(eng::Vec3(0.005f, -0.01f, 0)) / kDt;
    const float cut = (v + 100) / (10 * v + 100) * friction;
    EXPECT_NEAR(f.Position[0].x, 0.005f * (1 - cut), 1e-6f);
  }
}

TEST(BotContactPass, AMovingBotPushesAStandingVertex) {
  Frame f;
  f.Add({0, 1, 2.005f}, {0, 1, 2.005f}, kDt);  // standing just ahead of the bot's front
  BotBox box = StandingBox();
  box.velocity = {0, 0, 10};  // 10 mm per step: the front reaches past the vertex
  SolveBotContacts(SoftBodyCollisionVertices::Of(f), f.Mass.data(), eng::Vec3(0), &box, 1, kDt);
  EXPECT_NEAR(f.Position[0].z, 2.0f + 0.01f + 0.001f, 1e-4f);  // pushed along to the moved face
  EXPECT_LT(box.velocity.z, 10);                               // and the bot slowed by it
}

}  // namespace
