// The bot's driver, engine and spawner rules, each from a small set-up: speed limits near a stop,
// an obstacle just ahead, the pedal around the limit, the turn choices and the circling of a waypoint
// without successors, torques per pedal, weighted templates and which spawn points may be used.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "traffic/bot_ai.h"
#include "traffic/bot_engine.h"
#include "traffic/bot_spawn.h"
#include "traffic/realspeed.h"

namespace {

class BotFixture : public ::testing::Test {
 protected:
  eng::World world;
  eng::GameObject* car = nullptr;
  bot_AI* ai = nullptr;
  realspeed* speed = nullptr;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    car = world.CreateObject("bot");
    speed = car->AddComponent<realspeed>();
    ai = car->AddComponent<bot_AI>();
    ai->frontSensorStartPoint = 2.5f;
    ai->frontSensorSideDist = 0.7f;
    ai->sensorLength = 8;
    ai->heigh = 0.5f;
    ai->defaultVer = 0.5f;
  }
  void TearDown() override { eng::World::SetCurrent(nullptr); }
  pointNext* Point(const eng::Vec3& at, float maxspeed = 60) {
    eng::GameObject* go = world.CreateObject("point");
    go->transform()->SetPosition(at);
    auto* p = go->AddComponent<pointNext>();
    p->maxspeed = maxspeed;
    return p;
  }
  void SetSpeed(float units) {
    speed->Feed(units / realspeed::kUnitPerMetrePerSecond);
    speed->Update();
  }
};

struct LimitCase {
  const char* what;
  float distance, maxspeed;
  bool stop;
  float limit;
};

TEST_F(BotFixture, SpeedLimitFromTheTargetAndItsStop) {
  const LimitCase cases[] = {
      {"free road", 30, 60, false, 60},
      {"stop 30 m ahead", 30, 60, true, 60},
      {"stop 30 m ahead, lower limit", 30, 40, true, 40},
      {"stop 20 m ahead", 20, 60, true, 40},
      {"within 2 m of the stop", 1.5f, 60, true, 0},
  };
  for (const LimitCase& k : cases) {
    SCOPED_TRACE(k.what);
    pointNext* target = Point({0, 0, k.distance}, k.maxspeed);
    target->stop = k.stop;
    ai->target = target;
    SetSpeed(0);
    ai->Drive(0.02f);
    EXPECT_FLOAT_EQ(ai->maxSpeed, k.limit);
    EXPECT_EQ(ai->stop, k.limit == 0);
  }
}

TEST_F(BotFixture, ObstacleJustAheadStopsTheBotAgainstItsMotion) {
  eng::GameObject* wall = world.CreateObject("wall");
  wall->transform()->SetPosition({0, 0.5f, 2.5f + 1.5f + 0.5f});  // its face 1.5 m past the sensor origin
  wall->AddComponent<eng::BoxCollider>()->SetSize({4, 2, 1});
  ai->target = Point({0, 0, 30});
  SetSpeed(20);
  ai->Drive(0.02f);
  EXPECT_TRUE(ai->prepyatstvie);
  EXPECT_NEAR(ai->Distprepyatstvie, 1.5f, 1e-3f);
  EXPECT_EQ(ai->maxSpeed, 0);
  EXPECT_TRUE(ai->stop);
  EXPECT_EQ(ai->Vertic, -1);
  SetSpeed(-3);
  ai->Drive(0.02f);
  EXPECT_EQ(ai->Vertic, 1);

  wall->SetTag("barier");  // sensors look through barriers
  ai->Drive(0.02f);
  EXPECT_FALSE(ai->prepyatstvie);
}

TEST_F(BotFixture, PedalAroundTheLimit) {
  struct {
    float d, s, pedal;
  } const cases[] = {
      {60, 0, 0.5f},      // far below: the throttle ceiling
      {60, 58, 0.1f},     // (60 - 58) x 0.1 x 0.5
      {60, 62, 0},        // a little over: coast
      {60, 66, -1e-13f},  // 10 % over: brake mode, lamp lit, no torque to speak of
      {60, 73, -1},       // 20 % over: -1.3 limited to -1
      {60, 71, -1e-13f},  // still below 20 % over
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.s);
    EXPECT_FLOAT_EQ(ai->Pedal(k.d, k.s, static_cast<int>(k.s)), k.pedal);
  }
}

TEST_F(BotFixture, TurnChoiceAndCirclingAWaypointWithoutSuccessors) {
  struct {
    int viborpovor;
    bool left, straight, right;
    int chosen;  // 0 left, 1 straight, 2 right, -1 kept
    int povor;
  } const cases[] = {
      {1, true, true, true, 1, 0},   {1, true, false, true, 2, 2},  {1, true, false, false, 0, 1},
      {2, true, true, true, 2, 2},   {2, true, true, false, 0, 1},  {2, false, true, false, 1, 0},
      {0, true, true, true, 0, 1},   {0, false, true, true, 1, 0},  {0, false, false, true, 2, 2},
      {0, false, false, false, -1, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.viborpovor * 100 + k.chosen);
    pointNext* here = Point({0, 0, 5});
    pointNext* next[3] = {Point({-20, 0, 20}), Point({0, 0, 30}), Point({20, 0, 20})};
    if (k.left) here->nextL = next[0];
    if (k.straight) here->nextP = next[1];
    if (k.right) here->nextR = next[2];
    ai->target = here;
    here->zanyat = 1;
    ai->viborpovor = static_cast<int16_t>(k.viborpovor);
    ai->povor = 0;
    SetSpeed(0);
    ai->Drive(0.02f);
    pointNext* expected = k.chosen < 0 ? here : next[k.chosen];
    EXPECT_EQ(ai->target.get(), expected);
    EXPECT_EQ(ai->povor, k.povor);
    EXPECT_EQ(expected->zanyat, 1);  // the circled point keeps its one bot
    EXPECT_EQ(ai->viborpovor, k.viborpovor + 1);
  }
}

TEST_F(BotFixture, IndicatorsBlinkWhileTurning) {
  eng::GameObject* left = world.CreateObject("PovorL");
  ai->PovorL = left;
  ai->target = Point({0, 0, 30});
  ai->povor = 1;
  int lit = 0;
  for (int f = 0; f < 100; ++f) {
    ai->Drive(0.02f);
    lit += left->activeSelf();
  }
  EXPECT_EQ(lit, 50);  // 0.5 s lit, 0.5 s dark
  ai->povor = 0;
  ai->Drive(0.02f);
  EXPECT_FALSE(left->activeSelf());
}

TEST(BotEngine, TorquesFollowThePedalAndTheMotion) {
  eng::World world;
  eng::World::SetCurrent(&world);
  auto* engine = world.CreateObject("bot")->AddComponent<bot_engine>();
  eng::GameObject* lamp = world.CreateObject("stop");
  engine->stopsign = lamp;
  struct {
    float ver;
    int sp;
    float mot, brk;
  } const cases[] = {
      {0.5f, 10, 25, 0}, {0.5f, -3, 0, 20}, {-1, 10, 0, 40}, {-0.5f, 0, -25, 0}, {0, 0, 0, 40}, {0, 5, 0, 0},
      {-1e-13f, 20, 0, 4e-12f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ver * 100 + k.sp);
    engine->Apply(0.5f, k.ver, k.sp);
    EXPECT_FLOAT_EQ(engine->mottorq, k.mot);
    EXPECT_FLOAT_EQ(engine->brktorq, k.brk);
    EXPECT_EQ(lamp->activeSelf(), k.brk != 0);
    EXPECT_FLOAT_EQ(engine->strangl, 22.5f);
  }
  eng::World::SetCurrent(nullptr);
}

TEST(BotSpawn, WeightsThreeToOne) {
  eng::World world;
  eng::World::SetCurrent(&world);
  auto* s = world.CreateObject("spawn")->AddComponent<bot_spawn>();
  s->BotCountRare = {3, 1};
  EXPECT_EQ(s->TemplateFor(0), 0);
  EXPECT_EQ(s->TemplateFor(2), 0);
  EXPECT_EQ(s->TemplateFor(3), 1);
  EXPECT_EQ(s->TemplateFor(4), -1);
  // Drawn through the spawner's own random numbers, over a large pool.
  eng::GameObject* a = world.CreateObject("a");
  eng::GameObject* b = world.CreateObject("b");
  a->SetActive(false);
  b->SetActive(false);
  s->PrefBot = {a, b};
  s->numb = 100;
  s->Start();
  int first = 0;
  for (eng::GameObject* bot : s->Bots1) first += bot->name().rfind("a", 0) == 0;
  for (eng::GameObject* bot : s->Bots2) first += bot->name().rfind("a", 0) == 0;
  EXPECT_EQ(s->Bots1.size() + s->Bots2.size(), 200u);
  EXPECT_NEAR(first / 200.0, 0.75, 0.08);
  eng::World::SetCurrent(nullptr);
}

TEST(BotSpawn, SpawnPointRules) {
  eng::World world;
  eng::World::SetCurrent(&world);
  auto* s = world.CreateObject("spawn")->AddComponent<bot_spawn>();
  eng::GameObject* bot = world.CreateObject("bot");
  bot->transform()->SetPosition({0, 0, 9999});
  s->Bots2 = {bot};  // the other group's bots count too
  auto* point = world.CreateObject("p")->AddComponent<pointNext>();
  auto* next = world.CreateObject("n")->AddComponent<pointNext>();
  point->pos = {0, 0, 70};
  point->nextP = next;
  const eng::Vec3 player(0, 0, 0);
  EXPECT_TRUE(s->SpawnPointFree(*point, player));
  bot->transform()->SetPosition({0, 0, 74});  // within 5 m
  EXPECT_FALSE(s->SpawnPointFree(*point, player));
  bot->transform()->SetPosition({0, 0, 85});  // short of the point, about to pass it
  EXPECT_FALSE(s->SpawnPointFree(*point, player));
  bot->transform()->SetPosition({0, 0, 91});
  EXPECT_TRUE(s->SpawnPointFree(*point, player));
  for (float d : {30.0f, 50.0f, 100.0f, 140.0f}) {
    point->pos = {0, 0, d};
    EXPECT_FALSE(s->SpawnPointFree(*point, player)) << d;
  }
  point->pos = {0, 0, 70};
  point->zanyat = 1;  // a bot on its way here would run into the new one
  EXPECT_FALSE(s->SpawnPointFree(*point, player));
  point->zanyat = 0;
  point->nextP = nullptr;  // a bot placed here would circle it
  EXPECT_FALSE(s->SpawnPointFree(*point, player));
  eng::World::SetCurrent(nullptr);
}

}  // namespace
