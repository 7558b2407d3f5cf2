// The chase camera's mode cycle and cabin head turn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "player/cam_car.h"
#include "player/control.h"

using namespace eng;

namespace {

struct CamCarTest : ::testing::Test {
  World world;
  CamCar* cam = nullptr;
  GameObject* car = nullptr;
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    car = world.CreateObject("car");
    cam = world.CreateObject("camera")->AddComponent<CamCar>();
    cam->SetCar(car);
  }
  void Frame() { FrameLoop::Instance().RunFrame(world, 0.02); }
  int Press() {
    control::cam = true;
    Frame();
    return cam->CameraMode();
  }
};

}  // namespace

TEST_F(CamCarTest, ModesCycleAndSkipMissingViewPoints) {
  cam->SetCameraCabinTransform(world.CreateObject("cabin", car->transform()));
  cam->SetCameraFrontTransform(world.CreateObject("front", car->transform()));
  cam->SetCameraBackTransform(world.CreateObject("back", car->transform()));
  Frame();
  std::vector<int> modes;
  for (int i = 0; i < 5; ++i) modes.push_back(Press());
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_FALSE(control::cam);

  // Without view points the press after the free orbit goes straight back to the chase.
  world.DestroyImmediate(cam->CameraCabinTransform());
  world.DestroyImmediate(cam->CameraFrontTransform());
  world.DestroyImmediate(cam->CameraBackTransform());
  EXPECT_EQ(Press(), 1);
  EXPECT_EQ(Press(), 0);
}

TEST_F(CamCarTest, FreeOrbitStartsWhereTheChaseWas) {
  car->transform()->SetRotation(Euler(0, 90, 0));
  for (int i = 0; i < 200; ++i) Frame();  // the chase settles behind the car
  const Quat before = cam->transform()->rotation();
  Press();
  EXPECT_EQ(cam->CameraMode(), 1);
  EXPECT_LT(Angle(cam->transform()->rotation(), before), 0.5f);
}

TEST_F(CamCarTest, CabinHeadTurnEasesTowardsSixtyDegrees) {
  cam->SetCameraCabinTransform(world.CreateObject("cabin", car->transform()));
  Press();
  Press();
  ASSERT_EQ(cam->CameraMode(), 2);
  const float start = cam->headTurn();
  ASSERT_EQ(start, 0.0f);
  // No control object here: the look-left request is set directly each frame.
  for (int i = 0; i < 10; ++i) {
    control::povor_cam = 1;
    Frame();
  }
  EXPECT_NEAR(cam->headTurn(), -60.0f * (1.0f - std::pow(0.6f, 10.0f)), 1e-3f);
  control::povor_cam = 0;
}

// The loader hands the car over before spawning turns it to its start pose: the view must not swing
// round from the pose it had at hand-over.
TEST_F(CamCarTest, ANewCarTurnedAfterHandOverIsSeenFromBehindAtOnce) {
  car->transform()->SetRotation(eng::Euler(0, 90, 0));
  Frame();
  EXPECT_NEAR(cam->transform()->eulerAngles().y, 90.0f, 0.5f);
  const Vec3 p = cam->transform()->position();
  EXPECT_LT(p.x, -4.0f);  // behind a car that faces +X
}

TEST_F(CamCarTest, ChasePlacesCameraBehindAndAboveTheCar) {
  car->transform()->SetPosition({10, 0, 0});
  for (int i = 0; i < 300; ++i) Frame();
  const Vec3 p = cam->transform()->position();
  // Behind along -Z at the default distance, raised by the 16 degree pitch.
  EXPECT_NEAR(p.x, 10.0f, 1e-2f);
  EXPECT_LT(p.z, -4.0f);
  EXPECT_GT(p.y, 0.5f);
}
