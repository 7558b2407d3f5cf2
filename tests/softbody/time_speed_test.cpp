// Game speed: the index stays within the speed table; pause stops game time.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "softbody/time_speed_controller.h"

namespace {
bool g_paused = false;
}

TEST(TimeSpeed, IndexStaysInRangeAndDrivesTheTimeScale) {
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::Time::Reset();
  g_paused = false;
  TimeSpeedController::isPauseMenuOpen = [] { return g_paused; };
  auto* t = world.CreateObject("speed")->AddComponent<TimeSpeedController>();
  std::string label;
  t->speedLabel = [&](const std::string& s) { label = s; };
  t->Start();
  EXPECT_EQ(t->TimeSpeedNumber(), 4);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.0f);

  for (int i = 0; i < 10; ++i) t->OnTimeUpClick();
  EXPECT_EQ(t->TimeSpeedNumber(), 6);
  t->Update();
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 4.0f);
  EXPECT_EQ(label, "4.00");
  for (int i = 0; i < 10; ++i) t->OnTimeDownClick();
  EXPECT_EQ(t->TimeSpeedNumber(), 0);
  t->Update();
  EXPECT_EQ(label, "0.06");

  g_paused = true;
  t->Update();
  EXPECT_EQ(eng::Time::timeScale, 0.0f);
  TimeSpeedController::isPauseMenuOpen = nullptr;
  eng::Time::Reset();
}
