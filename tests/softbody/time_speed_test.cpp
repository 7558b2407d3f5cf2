// Game speed: the index stays within the speed table; pause stops game time.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "softbody/time_speed_controller.h"

TEST(TimeSpeed, IndexStaysInRangeAndDrivesTheTimeScale) {
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::Time::Reset();
  eng::MulticastAction up, down;
  TimeSpeedController::timeUpEvent = &up;
  TimeSpeedController::timeDownEvent = &down;
  TimeSpeedController::paused = false;
  auto* t = world.CreateObject("speed")->AddComponent<TimeSpeedController>();
  std::string label;
  t->speedLabel = [&](const std::string& s) { label = s; };
  t->Start();
  // Index 4 of the seven speeds is 1, so a fresh start runs at normal speed.
  EXPECT_EQ(t->TimeSpeedNumber(), 4);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.0f);

  // Two calls go from 4 to the last index, 6; the other eight must leave it there.
  for (int i = 0; i < 10; ++i) up.Invoke();
  EXPECT_EQ(t->TimeSpeedNumber(), 6);
  t->Update();
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 4.0f);
  EXPECT_EQ(label, "4");
  for (int i = 0; i < 10; ++i) down.Invoke();
  EXPECT_EQ(t->TimeSpeedNumber(), 0);
  t->Update();
  EXPECT_EQ(label, "1/16");

  // Pause must override the chosen speed, here still 1/16, with a scale of exactly zero.
  TimeSpeedController::paused = true;
  t->Update();
  EXPECT_EQ(eng::Time::timeScale, 0.0f);
  TimeSpeedController::paused = false;
  // Destroying the component must take its handler off the event, or a later Invoke would reach a
  // dead object.
  world.DestroyImmediate(t->gameObject());
  EXPECT_TRUE(up.empty());
  // These static pointers outlive the test, while the events they point to are its locals.
  TimeSpeedController::timeUpEvent = TimeSpeedController::timeDownEvent = nullptr;
  eng::Time::Reset();
}

TEST(TimeSpeed, LabelShowsEveryStepAsAFractionOrWholeNumber) {
  const char* const texts[] = {"1/16", "1/8", "1/4", "1/2", "1", "2", "4"};
  // Equal sizes keep the loop inside both tables.
  static_assert(std::size(texts) == TimeSpeedController::kSpeeds.size());
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(TimeSpeedController::FormatSpeed(TimeSpeedController::kSpeeds[i]), texts[i]) << i;
}

TEST(TimeSpeed, LabelShowsTheSpeedReachedWhenTheSolverFallsBehind) {
  // The bracketed value is speed times share: 4 * 0.52 gives 2.08, and 0.25 * 0.5 is a table
  // speed, so it reads 1/8. A share of 0.98 adds no bracket.
  const struct {
    float speed;
    double share;
    const char* text;
  } cases[] = {{4, 1.0, "4"},           {1, 0.98, "1"},          {4, 0.52, "4 (2.08)"},
               {0.25f, 0.5, "1/4 (1/8)"}, {0.25f, 0.4, "1/4 (0.10)"}, {2, 0.5, "2 (1)"}};
  for (const auto& c : cases) EXPECT_EQ(TimeSpeedController::SpeedText(c.speed, c.share), c.text) << c.share;
}
