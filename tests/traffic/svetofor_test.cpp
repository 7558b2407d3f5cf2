// Traffic light phases: with the default timings, where the clock stands decides which approach group
// may go and which lamp group is lit; the clock wraps at t4; a time on a phase end keeps the phase.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "traffic/svetofor.h"

namespace {

// A light with one waypoint in each approach group and one lamp in each of its four lamp groups,
// so that a lamp's index equals the phase it stands for. The tests move the clock by calling Step
// themselves.
class LightFixture : public ::testing::Test {
 protected:
  eng::World world;
  Svetofor* light = nullptr;
  pointNext* group1 = nullptr;
  pointNext* group2 = nullptr;
  eng::GameObject* lamps[4] = {};

  void SetUp() override {
    eng::World::SetCurrent(&world);
    light = world.CreateObject("light")->AddComponent<Svetofor>();
    group1 = world.CreateObject("w1")->AddComponent<pointNext>();
    group2 = world.CreateObject("w2")->AddComponent<pointNext>();
    light->pnt1 = {group1};
    light->pnt2 = {group2};
    for (int g = 0; g < 4; ++g) lamps[g] = world.CreateObject("lamp" + std::to_string(g));
    light->o1 = {lamps[0]};
    light->o2 = {lamps[1]};
    light->o3 = {lamps[2]};
    light->o4 = {lamps[3]};
  }
  void TearDown() override { eng::World::SetCurrent(nullptr); }
  // Gives the index of the lit lamp, or -1 when none or several are lit, so a match with the phase
  // also proves that the other three are off.
  int LitGroup() const {
    int lit = -1, count = 0;
    for (int g = 0; g < 4; ++g)
      if (lamps[g]->activeSelf()) lit = g, ++count;
    return count == 1 ? lit : -1;
  }
};

struct PhaseCase {
  float start, dt;
  float time;
  int phase;
  bool stop1, stop2;
};

TEST_F(LightFixture, PhaseStopsAndLampsFollowTheClock) {
  const PhaseCase cases[] = {
      {0, 5, 5, 0, false, true},
      {0, 15.5f, 15.5f, 1, true, true},
      {0, 20, 20, 2, true, false},
      {0, 31.5f, 31.5f, 3, true, true},
      {32, 0.01f, 0.01f, 0, false, true},  // 32.01 wraps to 0.01
  };
  for (const PhaseCase& k : cases) {
    SCOPED_TRACE(k.dt);
    light->time = k.start;
    // Each case starts with no phase, not with the one the case before ended in.
    light->n = light->lastn = -1;
    light->Step(k.dt);
    EXPECT_NEAR(light->time, k.time, 1e-4f);
    EXPECT_EQ(light->n, k.phase);
    EXPECT_EQ(group1->stop, k.stop1);
    EXPECT_EQ(group2->stop, k.stop2);
    EXPECT_EQ(LitGroup(), k.phase);
  }
}

TEST_F(LightFixture, BeforeTheFirstPhaseBothStopAndABoundaryKeepsThePhase) {
  light->time = 0;
  // A step of 0 leaves the clock at 0, which does not yet belong to the first phase, so n keeps
  // its -1.
  light->Step(0);
  EXPECT_EQ(light->n, -1);
  EXPECT_TRUE(group1->stop);
  EXPECT_TRUE(group2->stop);

  light->Step(10);
  ASSERT_EQ(light->n, 0);
  light->Step(5);  // exactly t1
  EXPECT_EQ(light->n, 0);
  EXPECT_FALSE(group1->stop);
  // The clock is now at 10 + 5 + 0.5 = 15.5, past t1, so the first group has to stop.
  light->Step(0.5f);
  EXPECT_EQ(light->n, 1);
  EXPECT_TRUE(group1->stop);
}

}  // namespace
