// The rules on waypoints, each from the states of the waypoints and triggers it looks at; the player
// trigger and the speed zone fed by the physics layer's trigger events (the player's body on the layer
// it uses beside traffic).
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "traffic/bot_ai.h"
#include "traffic/bot_car_contact.h"
#include "traffic/bot_speed_sektor.h"
#include "traffic/bot_template.h"
#include "traffic/waypoint_rules.h"

namespace {

// The waypoints and the trigger that the rules look at. No test on this fixture steps the world:
// each one sets zanyat, stop and the trigger's flags by hand, calls Apply and reads the result
// from the stop of the rule's own waypoint.
class RuleFixture : public ::testing::Test {
 protected:
  eng::World world;
  pointNext* end = nullptr;
  pointNext* start = nullptr;
  pointNext* turn = nullptr;
  pointNext* right_end = nullptr;
  pointNext* right_start = nullptr;
  bot_playertrigger* trigger = nullptr;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    end = Point("end");
    start = Point("start");
    turn = Point("turn");
    right_end = Point("right_end");
    right_start = Point("right_start");
    trigger = world.CreateObject("trigger")->AddComponent<bot_playertrigger>();
  }
  void TearDown() override { eng::World::SetCurrent(nullptr); }
  pointNext* Point(const std::string& name) { return world.CreateObject(name)->AddComponent<pointNext>(); }
  template <class Rule>
  Rule* RuleOn(pointNext*& me) {
    // Each call makes a new waypoint and hands it back through the reference, so a caller that
    // passes the same pointer twice loses sight of the first one.
    me = Point("me");
    Rule* r = me->gameObject()->AddComponent<Rule>();
    r->me = me;
    return r;
  }
};

TEST_F(RuleFixture, OccupiedAndGiveWay) {
  pointNext* me = nullptr;
  auto* busy = RuleOn<bot_ifzanyat>(me);
  busy->Apply();
  EXPECT_FALSE(me->stop);  // an empty list never stops
  busy->ifzanyatstop = {end, start};
  // One occupied waypoint is enough: end, the first in the list, is still free.
  start->zanyat = 1;
  busy->Apply();
  EXPECT_TRUE(me->stop);

  // From here on me is the waypoint of the give-way rule, no longer that of the rule above.
  auto* give = RuleOn<bot_turn_ustup_1x1>(me);
  give->left_player_trigger = trigger;
  // Signal: off goes straight, 1 left, 2 right, 3 hazard.
  const std::pair<int, bool> signals[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const auto& [signal, stops] : signals) {
    SCOPED_TRACE(signal);
    // Note replaces the flags of the call before: after signal 1 has stopped the waypoint, signal
    // 2 lets it go again.
    trigger->Note(signal);
    give->Apply();
    EXPECT_EQ(me->stop, stops);
  }
  trigger->Note(3);
  EXPECT_FALSE(trigger->L || trigger->P || trigger->R);  // hazard lights set no flag
  // The last signal left no flag set, so the stop below can only come from the occupied waypoint.
  // Either reason is enough by itself.
  give->ifzanyatstop = {end};
  end->zanyat = 2;
  give->Apply();
  EXPECT_TRUE(me->stop);
}

TEST_F(RuleFixture, PlayerGoingStraightHoldsTheWaypointAndReleasesItOnce) {
  pointNext* me = nullptr;
  auto* rule = RuleOn<bot_check_player_trigger>(me);
  rule->player_trigger = trigger;
  trigger->Note(0);
  rule->Apply();
  EXPECT_TRUE(me->stop);
  // Clears by hand the flags that Note(0) set, which is the state once the player has gone.
  trigger->L = trigger->P = trigger->R = false;
  rule->Apply();
  EXPECT_FALSE(me->stop);  // released when the player leaves
  me->stop = true;         // another rule's stop stays
  // The rule gives up its own hold once, when the flags clear. If it wrote false on each call with
  // clear flags, it would cancel the stops of other rules on the same waypoint.
  rule->Apply();
  EXPECT_TRUE(me->stop);
}

// endZ, startZ and turnZ go into the zanyat of the oncoming lane's waypoints, startStop is the
// light holding that lane, and stops is what the turning waypoint must say.
struct TurnCase {
  const char* what;
  int endZ, startZ, turnZ;
  bool startStop, checkvstrturn, playerStraight;
  bool stops;
};

TEST_F(RuleFixture, LeftTurnYieldsToTheOncomingLaneUnlessItTurnsLeftToo) {
  // A held oncoming lane frees the turn from a bot at its start and from a player going straight
  // alike. With checkvstrturn, an occupied vstr_turn lets both sides turn although end is
  // occupied; without it, the same occupied end stops the turn.
  const TurnCase cases[] = {
      {"free", 0, 0, 0, false, true, false, false},
      {"oncoming bot in the crossing", 1, 0, 0, false, true, false, true},
      {"oncoming bot approaching", 0, 1, 0, false, true, false, true},
      {"oncoming bot held at its light", 0, 1, 0, true, true, false, false},
      {"oncoming left-turner: both turn", 1, 1, 1, false, true, false, false},
      {"left-turner ignored without the check", 1, 0, 1, false, false, false, true},
      {"player going straight", 0, 0, 0, false, true, true, true},
      {"player held at the oncoming light", 0, 0, 0, true, true, true, false},
  };
  pointNext* me = nullptr;
  auto* rule = RuleOn<bot_turnleft1x1>(me);
  rule->vstr_end = end;
  rule->vstr_start = start;
  rule->vstr_turn = turn;
  rule->player_trigger = trigger;
  for (const TurnCase& k : cases) {
    SCOPED_TRACE(k.what);
    // One rule object serves all the cases, so each case writes all of these inputs and nothing
    // carries over from the one before.
    end->zanyat = static_cast<int16_t>(k.endZ);
    start->zanyat = static_cast<int16_t>(k.startZ);
    turn->zanyat = static_cast<int16_t>(k.turnZ);
    start->stop = k.startStop;
    rule->checkvstrturn = k.checkvstrturn;
    // Signal 0 is a player going straight. Signal 3 sets no flag, so it serves as no player at
    // all.
    trigger->Note(k.playerStraight ? 0 : 3);
    rule->Apply();
    EXPECT_EQ(me->stop, k.stops);
  }
}

TEST_F(RuleFixture, LeftTurnWithRightLaneAndRightTurn) {
  pointNext* me = nullptr;
  auto* left = RuleOn<bot_turnleft>(me);
  left->vstr_left_end = end;
  left->vstr_left_start = start;
  left->vstr_right_end = right_end;
  left->vstr_right_start = right_start;
  left->vstr_turn = turn;
  left->Apply();
  EXPECT_FALSE(me->stop);
  right_start->zanyat = 1;
  left->Apply();
  EXPECT_TRUE(me->stop);
  right_start->stop = true;  // held at its light: no need to wait
  left->Apply();
  EXPECT_FALSE(me->stop);
  // Without checkright the right lane no longer counts, so even a bot on its end waypoint does not
  // hold the turn.
  left->checkright = false;
  right_end->zanyat = 1;
  left->Apply();
  EXPECT_FALSE(me->stop);

  pointNext* rme = nullptr;
  auto* right = RuleOn<bot_turnright1x1>(rme);
  right->vstr_end = end;
  right->vstr_start = start;
  right->player_trigger = trigger;
  start->zanyat = 1;
  start->stop = true;  // the right turn yields even to a held oncoming bot
  right->Apply();
  EXPECT_TRUE(rme->stop);
  // With the bot gone the player is the only reason left. The right turn yields to a player going
  // straight although start still says stop, where the left turn would go.
  start->zanyat = 0;
  trigger->Note(0);
  right->Apply();
  EXPECT_TRUE(rme->stop);
  // A player signalling left does not hold the right turn.
  trigger->Note(1);
  right->Apply();
  EXPECT_FALSE(rme->stop);
}

// Reports a left signal for whatever object it is asked about, so the trigger has to raise L and
// leave P down.
int SignalLeft(eng::GameObject*) { return 1; }

TEST(PlayerTrigger, SeesThePlayersBodyEnterAndLeave) {
  eng::World world;
  eng::World::SetCurrent(&world);
  auto& physics = eng::PhysicsWorld::Of(world);
  eng::GameObject* zone = world.CreateObject("zone");
  zone->AddComponent<eng::BoxCollider>()->SetTrigger(true);
  // The box reaches 2 m from the origin, so a car at z = 20 is well outside and at 0 in the
  // middle.
  zone->GetComponent<eng::BoxCollider>()->SetSize({4, 4, 4});
  auto* trigger = zone->AddComponent<bot_playertrigger>();
  // On the layer the car's body uses beside traffic, which does not collide with bots.
  physics.IgnoreLayerCollision(BotCarContact::kBotLayer, BotCarContact::kPlayerBodyLayer);
  eng::GameObject* car = world.CreateObject("car");
  car->SetTag("Player");
  car->SetLayer(BotCarContact::kPlayerBodyLayer);
  car->transform()->SetPosition({0, 0, 20});
  // Kinematic, so the body moves only where the test puts it and not by gravity or contacts.
  car->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  car->AddComponent<eng::BoxCollider>();
  bot_playertrigger::TurnSignalOf = &SignalLeft;
  physics.Step(0.02f);
  EXPECT_FALSE(trigger->L);
  car->transform()->SetPosition({0, 0, 0});
  physics.Step(0.02f);
  physics.Step(0.02f);
  EXPECT_TRUE(trigger->L);
  EXPECT_FALSE(trigger->P);
  car->transform()->SetPosition({0, 0, 20});
  physics.Step(0.02f);
  physics.Step(0.02f);
  EXPECT_FALSE(trigger->L);
  // The hook is static and shared by all triggers, so it would stay in place for later tests.
  bot_playertrigger::TurnSignalOf = nullptr;
  eng::World::SetCurrent(nullptr);
}

TEST(SpeedZone, SetsTheLimitOfBotsEnteringAndLeaving) {
  eng::World world;
  eng::World::SetCurrent(&world);
  auto& physics = eng::PhysicsWorld::Of(world);
  eng::GameObject* zone = world.CreateObject("zone");
  auto* box = zone->AddComponent<eng::BoxCollider>();
  box->SetTrigger(true);
  // The zone reaches 3 m along z, so the bot starts well outside at z = 30 and still has its own
  // limit of 60 after the first step.
  box->SetSize({6, 4, 6});
  auto* sector = zone->AddComponent<bot_SpeedSektor>();
  eng::GameObject* bot = world.Instantiate(BuildBotTemplate(world, nullptr, "bot"), {0, 0, 30}, eng::Quat(1, 0, 0, 0));
  bot->SetActive(true);
  // This world has no ground, and with gravity the bot would start to fall.
  bot->GetComponent<eng::Rigidbody>()->SetUseGravity(false);
  auto* ai = bot->GetComponent<bot_AI>();
  physics.Step(0.02f);
  EXPECT_EQ(ai->maxSpeed, 60);
  bot->transform()->SetPosition({0, 0, 0});
  physics.Step(0.02f);
  physics.Step(0.02f);
  EXPECT_EQ(ai->maxSpeed, sector->inspeed);
  bot->transform()->SetPosition({0, 0, 30});
  physics.Step(0.02f);
  physics.Step(0.02f);
  // Leaving sets the zone's outspeed and does not bring back the limit the bot had before it came
  // in.
  EXPECT_EQ(ai->maxSpeed, sector->outspeed);
  eng::World::SetCurrent(nullptr);
}

}  // namespace
