// The soft-body car as triggers see it: a kinematic box tagged "Player" around the frame.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/frame_loop.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "traffic/realspeed.h"
#include "vehicle/player_car_body.h"

using namespace eng;
using C = SoftBodyShaderSpringsController;

namespace {

class TagRecorder : public Component {
 public:
  int enters = 0, exits = 0;
  std::string lastTag;
  void OnTriggerEnter(Collider* other) override {
    ++enters;
    lastTag = other->gameObject()->tag();
  }
  void OnTriggerExit(Collider*) override { ++exits; }
};

struct PlayerBodyTest : ::testing::Test {
  World world;
  std::atomic<bool> loaded{false};
  C* frame = nullptr;
  PlayerCarBody* body = nullptr;
  TagRecorder* zone = nullptr;

  void SetUp() override {
    Time::Reset();
    World::SetCurrent(&world);
    frame = world.CreateObject("car")->AddComponent<C>();
    C::carLoaded = &loaded;
    C::orientationCenterVertexID = 0;
    C::orientationFrontVertexID = 1;
    C::orientationUpVertexID = 2;
    body = world.CreateObject("PlayerCarBody")->AddComponent<PlayerCarBody>();
    GameObject* z = world.CreateObject("zone");
    z->transform()->SetPosition({10, 0, 0});
    auto* box = z->AddComponent<BoxCollider>();
    box->SetSize({4, 4, 4});
    box->SetTrigger(true);
    zone = z->AddComponent<TagRecorder>();
  }
  void TearDown() override {
    C::carLoaded = nullptr;
    C::orientationCenterVertexID = C::orientationFrontVertexID = C::orientationUpVertexID = -1;
  }
  // A 4 x 1.4 x 1.8 m frame centred on `at`, facing +X.
  void PlaceFrame(const Vec3& at) {
    frame->verticesArray = {{at.x, at.y, at.z}, {at.x + 1, at.y, at.z}, {at.x, at.y + 1, at.z},
                            {at.x - 2, at.y - 0.7f, at.z - 0.9f}, {at.x + 2, at.y + 0.7f, at.z + 0.9f}};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameLoop::Instance().RunFrame(world, 0.02);
  }
};

}  // namespace

TEST_F(PlayerBodyTest, BoxFollowsTheFrameAndTriggersSeeThePlayerTag) {
  PlaceFrame({0, 1, 0});
  Frames(3);
  EXPECT_FALSE(body->gameObject()->GetComponent<BoxCollider>()->enabled());  // no car loaded yet
  loaded = true;
  Frames(3);
  const auto* box = body->gameObject()->GetComponent<BoxCollider>();
  ASSERT_TRUE(box->enabled());
  // Facing +X: the frame's 4 m length lies along the box's local Z.
  EXPECT_NEAR(box->size().z, 4.1f, 1e-3f);
  EXPECT_NEAR(box->size().x, 1.9f, 1e-3f);
  EXPECT_NEAR(glm::dot(body->transform()->forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
  EXPECT_EQ(zone->enters, 0);

  PlaceFrame({10, 1, 0});  // drive into the zone
  Frames(3);
  EXPECT_EQ(zone->enters, 1);
  EXPECT_EQ(zone->lastTag, "Player");

  loaded = false;  // the car is being replaced: the box goes, the zone sees it leave
  Frames(3);
  EXPECT_EQ(zone->exits, 1);
  EXPECT_EQ(body->gameObject()->GetComponent<realspeed>()->Speed, 0.0f);
}
