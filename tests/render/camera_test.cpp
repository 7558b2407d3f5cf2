// Camera matrices and screen conversions in the engine's left-handed frame, and render order.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace eng {
namespace {

// Checks the mapping between world points and pixels, the projection's depth range and the order
// in which cameras render. The shared camera has numbers that are easy to follow by hand: an
// 800x600 screen, a 90 degree vertical view and clip planes at 1 and 100. It stands at the origin
// looking along +Z until a test moves it. The ordering test adds further cameras to the same
// world, where this one takes its place among them.
struct CameraTest : ::testing::Test {
  World world;
  Camera* cam = nullptr;
  void SetUp() override {
    World::SetCurrent(&world);
    Camera::SetScreenSize(800, 600);
    cam = world.CreateObject("cam")->AddComponent<Camera>();
    cam->fieldOfView = 90;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
  }
};

TEST_F(CameraTest, WorldToScreenFollowsLeftHandedAxes) {
  // 90 degrees vertical over 600 pixels: a point at (0, d, d) sits on the top edge.
  const float aspect = 800.0f / 600.0f;
  // At depth 10 half the height, 300 pixels, spans 10 units. So y = -5 lands at 300 - 150 = 150,
  // and x = -5 * 4/3 at 400 - 200 = 200.
  struct Case {
    Vec3 world;
    Vec3 screen;  // pixels from the bottom left, z = depth
  } cases[] = {
      {{0, 0, 10}, {400, 300, 10}},
      {{0, 10, 10}, {400, 600, 10}},
      {{0, -5, 10}, {400, 150, 10}},
      {{10 * aspect, 0, 10}, {800, 300, 10}},  // +X is to the right
      {{-5 * aspect, 0, 10}, {200, 300, 10}},
      {{0, 0, -10}, {400, 300, -10}},  // behind: negative depth
  };
  for (const Case& c : cases) {
    const Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
  }
}

TEST_F(CameraTest, ScreenConversionsInvertEachOtherUnderAnyPose) {
  cam->transform()->SetPosition(Vec3(3, -2, 7));
  cam->transform()->SetEulerAngles(Vec3(20, 135, 10));
  for (const Vec3& p : {Vec3(3, -2, 20), Vec3(-4, 5, 1), Vec3(10, 0, 10)}) {
    const Vec3 s = cam->WorldToScreenPoint(p);
    // Points behind the camera are left out; the way back is checked only for positive depth.
    if (s.z <= 0) continue;
    const Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - p), 0, 1e-3f);
    const Ray r = cam->ScreenPointToRay(s);
    // The cross product of two unit vectors has the sine of their angle as its length, so near 0
    // means the ray runs through p.
    EXPECT_NEAR(glm::length(glm::cross(r.direction, glm::normalize(p - r.origin))), 0, 1e-4f);
  }
}

TEST_F(CameraTest, ProjectionMapsClipPlanesToGlDepthRange) {
  const Mat4 pr = cam->projectionMatrix();
  auto ndcZ = [&](float z) {
    const Vec4 c = pr * Vec4(0, 0, z, 1);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ(1), -1, 1e-5f);
  EXPECT_NEAR(ndcZ(100), 1, 1e-5f);
  // A target texture decides the aspect, not the window.
  cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
  // 256 / 128 gives 2, where the window would give 1.33.
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, EnabledCamerasRenderInDepthOrderAndMainNeedsTheTag) {
  // Created in the opposite order to their depths, so a list in creation order would fail.
  Camera* second = world.CreateObject("b")->AddComponent<Camera>();
  Camera* first = world.CreateObject("c")->AddComponent<Camera>();
  second->depth = 1;
  first->depth = -1;
  Camera* off = world.CreateObject("d")->AddComponent<Camera>();
  off->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{first, cam, second}));
  EXPECT_EQ(Camera::main(), nullptr);
  second->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  // Deactivating the object must remove its camera from the list and from main(), although the
  // component itself stays enabled.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{first, cam}));
}

}  // namespace
}  // namespace eng
