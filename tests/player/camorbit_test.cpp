// The garage's orbit camera: idle turning, dragging, pinching, and the colour menu that keeps drags.
#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "player/camorbit.h"
#include "ui/car_color.h"
#include "ui/menuoptions.h"

using namespace eng;

namespace {

struct CamOrbitTest : ::testing::Test {
  World world;
  camorbit* cam = nullptr;
  void SetUp() override {
    Time::Reset();
    Time::realtimeSinceStartup = 5;  // past the first second: the camera sits on its orbit
    Input::Reset();
    Input::SetScreenSize(1920, 1080);
    menuoptions::ind = 0;
    CarColor::ind = 0;
    CarColor::isGetColorNow = false;
    GameObject* car = world.CreateObject("car");
    cam = world.CreateObject("cam", car->transform())->AddComponent<camorbit>();
    cam->distance = 4;
  }
  void TearDown() override {
    Input::Reset();
    CarColor::ind = 0;
  }
  void Frame() {
    Time::realtimeSinceStartup = 5;
    FrameLoop::Instance().RunFrame(world, 0.02);
  }
};

}  // namespace

TEST_F(CamOrbitTest, IdleTurnsFiveDegreesASecondAfterSevenQuietSeconds) {
  Frame();
  const float x0 = cam->x;
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_NEAR(cam->x - x0, 5.0f, 0.2f);
  // A drag holds the idle turn off for seven seconds.
  Input::FeedTouchDown(0, {900, 500});
  Frame();
  Input::FeedTouchMove(0, {910, 500});
  Frame();
  EXPECT_FLOAT_EQ(cam->timemovex, 7);
  Input::FeedTouchUp(0);
  Frame();
  const float x1 = cam->x;
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_FLOAT_EQ(cam->x, x1);
}

TEST_F(CamOrbitTest, DragInsideTheOpenColourMenuDoesNotTurnTheView) {
  CarColor::ind = 1;
  CarColor::_text = Vec4(100, 100, 400, 300);  // y from the top
  Frame();
  const float x0 = cam->x;
  Input::FeedTouchDown(0, {200, 1080 - 200.0f});
  Frame();
  Input::FeedTouchMove(0, {300, 1080 - 200.0f});
  Frame();
  EXPECT_NEAR(cam->x, x0, 0.5f);  // at most the idle turn of these frames
  const float x1 = cam->x;
  Input::FeedTouchMove(0, {400, 1080 - 800.0f});  // out of the menu's rectangle: it turns
  Frame();
  EXPECT_NEAR(cam->x - x1, 100 * 250 * 0.1f, 1.0f);
}

TEST_F(CamOrbitTest, PinchZoomsWithinTheLimits) {
  Frame();
  Input::FeedTouchDown(0, {800, 500});
  Input::FeedTouchDown(1, {1000, 500});
  Frame();
  Frame();
  // Fingers 100 px closer: distance grows by 1, then stops at MaxDist.
  Input::FeedTouchMove(0, {850, 500});
  Input::FeedTouchMove(1, {950, 500});
  Frame();
  EXPECT_FLOAT_EQ(cam->distance, 4.5f);
  Input::FeedTouchMove(0, {500, 500});
  Input::FeedTouchMove(1, {1300, 500});
  Frame();
  EXPECT_FLOAT_EQ(cam->distance, 3.0f);
}

TEST_F(CamOrbitTest, PitchIsLimited) {
  Frame();
  Input::FeedTouchDown(0, {900, 500});
  Frame();
  Input::FeedTouchMove(0, {900, 100});  // drag down a long way: pitch up
  Frame();
  EXPECT_FLOAT_EQ(cam->y, 80.0f);
  Input::FeedTouchMove(0, {900, 1000});
  Frame();
  EXPECT_FLOAT_EQ(cam->y, -20.0f);
}
