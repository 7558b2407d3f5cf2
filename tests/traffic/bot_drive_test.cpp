// Bots on Bullet: a pool drives the loop for two minutes of game time on the wheel colliders; none
// falls through the ground, leaves the route by more than 5 m or overlaps another; they wait at red
// and go at green; parking every bot gives every waypoint its count back; runs repeat exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "tests/traffic/loop_fixture.h"
#include "traffic/bot_ai.h"
#include "traffic/realspeed.h"

namespace {

// Bots placed on the route (active with a target).
std::vector<eng::GameObject*> ActiveBots(const bot_spawn& s) {
  std::vector<eng::GameObject*> out;
  for (const auto* group : {&s.Bots1, &s.Bots2})
    for (eng::GameObject* b : *group)
      if (b->activeSelf() && b->GetComponent<bot_AI>()->target) out.push_back(b);
  return out;
}

TEST(BotDrive, PoolDrivesTheLoopObeyingTheLight) {
  loopfix::LoopWorld w(2);
  bot_spawn* spawner = w.traffic->spawner.get();
  ASSERT_TRUE(spawner);
  pointNext* north = w.traffic->waypoints[3].get();  // held by light group 1
  const eng::Vec3 northDir = mapmods::MapToEngine({0, 1, 0});
  float worstRoute = 0, worstY = 0, closest = 1e9f;
  int waited = 0, passes = 0, maxActive = 0;
  std::unordered_map<const eng::GameObject*, const pointNext*> lastTarget;
  for (int f = 0; f < 6000; ++f) {
    w.Frame();
    const auto bots = ActiveBots(*spawner);
    maxActive = std::max(maxActive, static_cast<int>(bots.size()));
    for (size_t a = 0; a < bots.size(); ++a) {
      const eng::Vec3 p = bots[a]->transform()->position();
      worstRoute = std::max(worstRoute, loopfix::DistanceToLoop(p));
      worstY = std::max(worstY, std::abs(p.y));
      for (size_t b = a + 1; b < bots.size(); ++b)
        closest = std::min(closest, glm::distance(p, bots[b]->transform()->position()));
      const bot_AI* ai = bots[a]->GetComponent<bot_AI>();
      const float speed = bots[a]->GetComponent<realspeed>()->SpeedAbs;
      if (ai->target.get() == north && north->stop) {
        // Held at red: never beyond the stop waypoint.
        EXPECT_LT(glm::dot(p - north->pos, northDir), 1.0f) << "frame " << f;
        if (speed < 0.5f && glm::distance(p, north->pos) < 12) ++waited;
      }
    }
    for (eng::GameObject* b : bots) {
      const pointNext* t = b->GetComponent<bot_AI>()->target.get();
      if (lastTarget[b] == north && t != north) ++passes;
      lastTarget[b] = t;
    }
  }
  std::printf("route %.2f m, height %.2f m, closest %.2f m, waited %d frames, passes %d\n", worstRoute, worstY,
              closest, waited, passes);
  EXPECT_EQ(maxActive, 4);
  EXPECT_LT(worstRoute, 5.0f);
  EXPECT_LT(worstY, 1.0f);
  EXPECT_GT(closest, 2.0f);
  EXPECT_GT(waited, 0);  // stopped at red
  EXPECT_GT(passes, 2);  // and went at green

  // Far from the player every bot is parked and every waypoint's count returns to 0.
  w.player->transform()->SetPosition({5000, 0, 5000});
  for (int f = 0; f < 20; ++f) w.Frame();
  EXPECT_EQ(spawner->activeBots(), 0);
  for (const auto& p : w.traffic->waypoints) EXPECT_EQ(p->zanyat, 0) << p->gameObject()->name();
}

std::vector<eng::Vec3> RunAndRecord(int frames) {
  loopfix::LoopWorld w(2);
  for (int f = 0; f < frames; ++f) w.Frame();
  std::vector<eng::Vec3> out;
  for (const auto* group : {&w.traffic->spawner->Bots1, &w.traffic->spawner->Bots2})
    for (eng::GameObject* b : *group) out.push_back(b->transform()->position());
  return out;
}

TEST(BotDrive, RunsRepeatExactly) {
  const auto a = RunAndRecord(2000), b = RunAndRecord(2000);
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]) << k;
}

}  // namespace
