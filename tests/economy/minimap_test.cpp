// The minimap's two states and the GPS: zoom by speed, the open map's reset, pan and zoom limits, the
// picture turned so the heading points up, and routes on directed graphs.
#include <gtest/gtest.h>

#include "economy/minimap.h"
#include "economy/minimap_checkpoints.h"
#include "economy/minimap_gps.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "traffic/realspeed.h"

namespace {

struct Minimap : ::testing::Test {
  eng::World w;
  minimap* map = nullptr;
  realspeed* speed = nullptr;
  void SetUp() override {
    eng::World::SetCurrent(&w);
    eng::Input::Reset();
    map = w.CreateObject("cam")->AddComponent<minimap>();
    map->sizex = map->sizey = -1000;  // the picture's right is east (-x), its up north (-z)
    speed = w.CreateObject("car")->AddComponent<realspeed>();
    map->carspeed = speed;
  }
  void TearDown() override {
    eng::Input::Reset();
    eng::World::SetCurrent(nullptr);
  }
  void Frame() {
    eng::Input::BeginFrame();
    map->Update();
  }
};

}  // namespace

TEST_F(Minimap, ClosedMapZoomsOutWithSpeed) {
  const struct {
    float speed, size;
  } cases[] = {{0, 6}, {100, 3}, {300, 1.5f}, {-300, 1.5f}};
  for (const auto& c : cases) {
    speed->Speed = c.speed;
    Frame();
    EXPECT_FLOAT_EQ(map->size, c.size) << c.speed;
  }
}

TEST_F(Minimap, ClosedMapTurnsTheHeadingUp) {
  // Facing north (engine -z, yaw 180): the picture is not turned; facing east (yaw 270 = -x): it
  // turns a quarter clockwise so east points up.
  map->transform()->SetRotation(eng::Euler(0, 180, 0));
  Frame();
  EXPECT_NEAR(std::remainder(map->PictureRotation(), 360.0f), 0, 1e-3);
  map->transform()->SetRotation(eng::Euler(0, 270, 0));
  Frame();
  EXPECT_NEAR(map->PictureRotation(), 90, 1e-3) << "counter-clockwise 90 brings east to the top";
  EXPECT_NEAR(map->PictureAngle({-1, 0, 0}), -90, 1e-3) << "east lies a quarter clockwise from north";
}

TEST_F(Minimap, OpeningResetsZoomAndPanAndTheyStayWithinLimits) {
  map->OpenMap();
  EXPECT_TRUE(map->openmap);
  EXPECT_EQ(map->openmapsize, 1.5f);
  EXPECT_EQ(map->openmappos, eng::Vec3(175, 0, 0));
  // One finger drags far to the right and down: the pan stops at 250 / -250.
  eng::Input::FeedTouchDown(0, {100, 900});
  Frame();
  eng::Input::FeedTouchMove(0, {9000, -9000});
  Frame();
  EXPECT_EQ(map->openmappos.x, 250);
  EXPECT_EQ(map->openmappos.y, -250);
  eng::Input::FeedTouchUp(0);
  Frame();
  // Two fingers spread far apart: zoom stops at 15; the wheel far back stops at 1.5.
  eng::Input::FeedTouchDown(0, {900, 500});
  eng::Input::FeedTouchDown(1, {1000, 500});
  Frame();
  eng::Input::FeedTouchMove(1, {1100, 500});
  Frame();
  EXPECT_GT(map->openmapsize, 1.5f);
  for (int i = 0; i < 20; ++i) {
    eng::Input::FeedTouchMove(1, {1100.0f + 900 * (i + 1), 500});
    Frame();
  }
  EXPECT_EQ(map->openmapsize, 15);
  eng::Input::FeedTouchUp(0);
  eng::Input::FeedTouchUp(1);
  Frame();
  eng::Input::FeedScroll(-50);
  Frame();
  EXPECT_EQ(map->openmapsize, 1.5f);
  // Closing and reopening resets again.
  map->openmappos = {-3, 4, 0};
  map->OpenMap();
  map->OpenMap();
  EXPECT_EQ(map->openmapsize, 1.5f);
  EXPECT_EQ(map->openmappos, eng::Vec3(175, 0, 0));
}

namespace {

struct Route : ::testing::Test {
  eng::World w;
  std::vector<minimap_checkpoints*> points;
  void SetUp() override { eng::World::SetCurrent(&w); }
  void TearDown() override { eng::World::SetCurrent(nullptr); }
  minimap_checkpoints* Point(float x, float z) {
    auto* p = w.CreateObject("cp")->AddComponent<minimap_checkpoints>();
    p->pos = {x, 0, z};
    p->transform()->SetPosition(p->pos);
    points.push_back(p);
    return p;
  }
  static void Edge(minimap_checkpoints* a, minimap_checkpoints* b) { a->next.emplace_back(b); }
};

}  // namespace

TEST_F(Route, OneWayEdgesForceTheDetour) {
  auto* s = Point(0, 0);
  auto* e = Point(10, 0);
  auto* far = Point(0, 100);
  Edge(e, s);  // the short way runs only from E back to S
  Edge(s, far);
  Edge(far, e);
  EXPECT_EQ(FindRoute(points, {0, 0, 1}, {9, 0, 0}), (std::vector<minimap_checkpoints*>{s, far, e}));
  // A shorter way found later replaces the first: S -> near -> E beats S -> far -> E.
  auto* near = Point(5, 5);
  Edge(s, near);
  Edge(near, e);
  EXPECT_EQ(FindRoute(points, {0, 0, 1}, {9, 0, 0}), (std::vector<minimap_checkpoints*>{s, near, e}));
  EXPECT_NEAR(e->minrast, 2 * std::sqrt(50.0f), 1e-4);
}

TEST_F(Route, SameCheckpointUnreachableOrNoneGiveNoSegments) {
  EXPECT_TRUE(FindRoute(points, {0, 0, 0}, {5, 0, 0}).empty()) << "no checkpoints";
  auto* a = Point(0, 0);
  auto* b = Point(50, 0);
  EXPECT_EQ(FindRoute(points, {1, 0, 0}, {-1, 0, 0}), std::vector<minimap_checkpoints*>{a});
  EXPECT_TRUE(FindRoute(points, {1, 0, 0}, {49, 0, 0}).empty()) << "no edge from a to b";
  Edge(b, a);
  EXPECT_TRUE(FindRoute(points, {1, 0, 0}, {49, 0, 0}).empty()) << "only b -> a";

  // The GPS draws no segments then, and keeps the destination icon.
  eng::GameObject* layer = w.CreateObject("layer");
  auto* seg = w.CreateObject("segment", layer->transform());
  seg->SetActive(false);
  auto* target = w.CreateObject("target", layer->transform())->AddComponent<eng::ui::RectTransform>();
  auto* map = w.CreateObject("cam")->AddComponent<minimap>();
  auto* gps = w.CreateObject("gps")->AddComponent<minimap_gps>();
  gps->baseskript = map;
  gps->gpsway = seg;
  gps->father_gpsway = layer;
  gps->pntTarget = target;
  gps->targetrealpos = {49, 0, 0};
  gps->FindWay();
  gps->LateUpdate();
  EXPECT_TRUE(gps->arrgpsway.empty());
  EXPECT_TRUE(target->gameObject()->activeSelf());
  Edge(a, b);
  gps->FindWay();
  EXPECT_EQ(gps->arrgpsway.size(), 1u);
  gps->ClearWay();
  EXPECT_TRUE(gps->arrgpsway.empty());
  gps->LateUpdate();
  EXPECT_FALSE(target->gameObject()->activeSelf());
}
