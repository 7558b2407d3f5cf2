// The example maps' traffic, loaded the way the map level loads it: the level content reads without a
// red line and passes the checker; on the city, 30 bots drive for ten minutes of game time around a
// player touring the streets, on the map's own physics colliders.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/frame_loop.h"
#include "engine/physics/collider.h"
#include "mods/folder_path.h"
#include "softbody/soft_body_mesh_collider.h"
#include "tests/mapmods/map_fixture.h"
#include "tests/traffic/traffic_checks.h"
#include "traffic/level_traffic.h"
#include "traffic/svetofor.h"

namespace {

std::string MapDir(const char* name) { return std::string(SOFTCAR_SOURCE_DIR "/assets/Mods/Maps/") + name; }

class ExampleTraffic : public mapfix::MapLevel {
 protected:
  LevelTraffic* LoadMap(const char* name, eng::GameObject* player) {
    Publish({MapDir(name)});
    MapModLoader::currentMapID = 0;
    Load();
    auto folder = FolderPath::MakeDefault(MapDir(name));
    ModLog::Clear();
    LevelTraffic* t = LoadLevelTraffic(world, *folder, player);
    EXPECT_EQ(mapfix::RedLines(), std::vector<std::string>{});
    return t;
  }
};

TEST_F(ExampleTraffic, ContentLoadsAndPassesTheChecker) {
  for (const char* name : {"CityMapModExample", "TestMapModExample"}) {
    SCOPED_TRACE(name);
    ModLog::Clear();
    auto folder = FolderPath::MakeDefault(MapDir(name));
    const mapmods::LevelContent c = mapmods::LoadLevelContent(*folder);
    EXPECT_TRUE(c.present);
    EXPECT_EQ(mapfix::RedLines(), std::vector<std::string>{});
    for (const auto& f : mapmods::ValidateLevelContent(c)) ADD_FAILURE() << f.message;
    EXPECT_FALSE(c.lights.empty());
    EXPECT_FALSE(c.rules.empty());
  }
}

// The player's tour: a rectangle of streets at 10 m/s. The player here is a point without a body, so
// it meets no bot: the bots' contact with the car is tested on its own.
eng::Vec3 TourPosition(double t) {
  const eng::Vec3 corners[4] = {mapmods::MapToEngine({3, -360, 1}), mapmods::MapToEngine({3, 360, 1}),
                                mapmods::MapToEngine({363, 360, 1}), mapmods::MapToEngine({363, -360, 1})};
  double s = std::fmod(t * 10.0, 4 * 720.0);
  for (int k = 0;; k = (k + 1) % 4) {
    const eng::Vec3 a = corners[k], b = corners[(k + 1) % 4];
    const float len = glm::distance(a, b);
    if (s <= len) return a + (b - a) * static_cast<float>(s / len);
    s -= len;
  }
}

TEST_F(ExampleTraffic, CityThirtyBotsForTenMinutes) {
  eng::GameObject* player = world.CreateObject("player");
  player->transform()->SetPosition(TourPosition(0));
  LevelTraffic* traffic = LoadMap("CityMapModExample", player);
  ASSERT_TRUE(traffic && traffic->spawner);
  // Bots drive on the rigid-body twin of every soft-body collider of the map.
  for (SoftBodyMeshCollider* c : world.FindObjectsOfType<SoftBodyMeshCollider>(true))
    EXPECT_NE(c->gameObject()->GetComponent<eng::MeshCollider>(), nullptr) << c->gameObject()->name();
  bot_spawn& spawner = *traffic->spawner;
  trafficcheck::Monitor monitor;
  for (Svetofor* light : world.FindObjectsOfType<Svetofor>())
    for (const auto* group : {&light->pnt1, &light->pnt2})
      for (const auto& p : *group) monitor.lightHeld.insert(p.get());
  ASSERT_EQ(monitor.lightHeld.size(), 36u);
  constexpr double kDt = 0.02;
  const int frames = static_cast<int>(600 / kDt);
  for (int f = 0; f < frames; ++f) {
    player->transform()->SetPosition(TourPosition(f * kDt));
    eng::FrameLoop::Instance().RunFrame(world, kDt);
    monitor.Frame(spawner);
  }
  const trafficcheck::Stats& s = monitor.stats;
  std::printf("worst route deviation on %s\n", s.worstRouteAt.c_str());
  std::printf("placed on average %.1f\n", s.placedFrames / static_cast<double>(frames));
  std::printf("placed at most %d, route %.2f m, lowest %.2f m, overlaps %d, passed red %d, waited %d, went %d\n",
              s.maxPlaced, s.worstRoute, s.lowest, s.overlaps, s.passedRed, s.waitedAtRed, s.passedHeldPoint);
  EXPECT_EQ(spawner.Bots1.size() + spawner.Bots2.size(), 30u);
  EXPECT_GE(s.maxPlaced, 20);
  EXPECT_LT(s.worstRoute, 5.0f);
  EXPECT_GT(s.lowest, -0.5f);
  EXPECT_EQ(s.overlaps, 0);
  EXPECT_EQ(s.passedRed, 0);
  EXPECT_GT(s.waitedAtRed, 0);
  EXPECT_GT(s.passedHeldPoint, 0);

  player->transform()->SetPosition({0, 5000, 0});
  for (int f = 0; f < 40; ++f) eng::FrameLoop::Instance().RunFrame(world, kDt);
  EXPECT_EQ(spawner.PlacedBots(), 0);
  for (const auto& p : traffic->waypoints) ASSERT_EQ(p->zanyat, 0) << p->gameObject()->name();
}

}  // namespace
