// Trigger volumes: enter, one stay per fixed step, exit, with the other collider and its tag; exits
// when the other collider is destroyed or disabled; pairs without a body never report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/physics/physics_fixture.h"

using namespace eng;

namespace {

// Writes down each trigger callback in the order it arrives, so that tests can check counts, order
// and timing afterwards.
struct TriggerLog : Component {
  struct Entry {
    // The tag is stored as text, not as a collider pointer, because the other object may be
    // destroyed before the test reads the log.
    std::string what, tag;
    long step;
  };
  std::vector<Entry> log;
  void OnTriggerEnter(Collider* other) override { Add("enter", other); }
  void OnTriggerStay(Collider* other) override { Add("stay", other); }
  void OnTriggerExit(Collider* other) override { Add("exit", other); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : log) n += e.what == what;
    return n;
  }

 private:
  void Add(const char* what, Collider* other) {
    // The step count is read during the callback, which ties each entry to the fixed step that
    // reported it.
    log.push_back({what, other->tag(), PhysicsWorld::Of(*gameObject()->world()).stepCount()});
  }
};

// The zone is a static trigger reaching from -2 to 2 on each axis. It has no Rigidbody, so
// whatever it is to report must bring one.
struct TriggerTest : PhysicsTest {
  TriggerLog* zone = nullptr;
  GameObject* zoneObject = nullptr;
  TriggerTest() {
    zoneObject = w().CreateObject("Zone");
    zoneObject->SetTag("Zone");
    auto* box = zoneObject->AddComponent<BoxCollider>();
    box->SetSize({4, 4, 4});
    box->SetTrigger(true);
    zone = zoneObject->AddComponent<TriggerLog>();
  }
  // A small body gliding along X without gravity, tagged.
  GameObject* Mover(const char* tag, float x, float speed, bool kinematic = false) {
    // The tag serves as the object's name too. With a radius of 0.25 the sphere overlaps the zone
    // while its centre is within 2.25 of the middle.
    GameObject* g = w().CreateObject(tag);
    g->SetTag(tag);
    g->transform()->SetPosition({x, 0, 0});
    g->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetKinematic(kinematic);
    // A kinematic mover gets no velocity, so `speed` has no effect on it; the test moves it
    // through its transform.
    if (!kinematic) rb->SetVelocity({speed, 0, 0});
    return g;
  }
};

}  // namespace

TEST_F(TriggerTest, BodyPassingThroughReportsEnterStaysAndExitWithItsTag) {
  GameObject* car = Mover("Player", -5, 5);
  auto* carLog = car->AddComponent<TriggerLog>();
  Seconds(3);  // 15 m at 5 m/s: in from x = -2.25 to 2.25
  ASSERT_FALSE(zone->log.empty());
  EXPECT_EQ(zone->log.front().what, "enter");
  EXPECT_EQ(zone->log.back().what, "exit");
  EXPECT_EQ(zone->Count("enter"), 1);
  EXPECT_EQ(zone->Count("exit"), 1);
  for (const auto& e : zone->log) EXPECT_EQ(e.tag, "Player");
  // One stay for every fixed step between the entering and the leaving one.
  const long enterStep = zone->log.front().step, exitStep = zone->log.back().step;
  // The entering and leaving steps report no stay of their own: entering at step 28 and leaving at
  // step 73 would give 44 stays.
  EXPECT_EQ(zone->Count("stay"), exitStep - enterStep - 1);
  // The first and last entries are left out; those between must fall on consecutive steps, with no
  // gap and no double.
  for (size_t i = 1; i + 1 < zone->log.size(); ++i) EXPECT_EQ(zone->log[i].step, enterStep + long(i));
  // 4.5 m of overlap at 5 m/s is 0.9 s, 45 steps.
  EXPECT_NEAR(double(exitStep - enterStep), 45.0, 2.0);
  // The body hears the same story about the zone.
  EXPECT_EQ(carLog->Count("enter"), 1);
  EXPECT_EQ(carLog->Count("exit"), 1);
  EXPECT_EQ(carLog->log.front().tag, "Zone");
}

TEST_F(TriggerTest, RemovingTheOtherColliderInsideReportsExitAtOnce) {
  struct Case {
    const char* name;
    void (*remove)(World&, GameObject*);
    // Tells the loop whether it still has to destroy the object itself at the end of the case.
    bool freesTheObject;  // `g` must not be touched afterwards
  } cases[] = {
      {"object destroyed now", [](World& w, GameObject* g) { w.DestroyImmediate(g); }, true},
      {"object destroyed at the end of the frame", [](World& w, GameObject* g) { w.Destroy(g); }, true},
      {"collider disabled", [](World&, GameObject* g) { g->GetComponent<Collider>()->SetEnabled(false); }, false},
      {"body deactivated", [](World&, GameObject* g) { g->SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The zone and its log live through all the cases, so the counts have to start again from
    // zero.
    zone->log.clear();
    // Without speed or gravity the body stays at the centre, so only the removal can end the
    // overlap.
    GameObject* g = Mover("AI", 0, 0);
    Steps(3);
    ASSERT_EQ(zone->Count("enter"), 1);
    c.remove(w(), g);
    Steps(1);
    EXPECT_EQ(zone->Count("exit"), 1);
    EXPECT_EQ(zone->log.back().what, "exit");
    // The handler reads the tag from the collider, so the exit has to be delivered while that
    // collider can still be read, even for a destroyed object.
    EXPECT_EQ(zone->log.back().tag, "AI");
    Steps(3);
    EXPECT_EQ(zone->Count("exit"), 1) << "no second exit";
    // A disabled or deactivated object still exists and would otherwise be carried into the next
    // case.
    if (!c.freesTheObject) w().DestroyImmediate(g);
  }
}

TEST_F(TriggerTest, KinematicBodyMovedByItsTransformIsSeen) {
  GameObject* player = Mover("Player", -10, 0, true);
  Steps(2);
  EXPECT_TRUE(zone->log.empty());
  player->transform()->SetPosition({0, 0, 0});
  Steps(2);
  EXPECT_EQ(zone->Count("enter"), 1);
  // The first of the two steps reports the enter and the second the only stay.
  EXPECT_EQ(zone->Count("stay"), 1);
  player->transform()->SetPosition({10, 0, 0});
  Steps(2);
  EXPECT_EQ(zone->Count("exit"), 1);
}

TEST_F(TriggerTest, StaticCollidersAndIgnoredLayersAreNotReported) {
  GameObject* wall = w().CreateObject("Wall");
  // Neither this box nor the zone has a body, so the pair stays silent through the whole test
  // although they overlap.
  wall->AddComponent<BoxCollider>();  // static, inside the zone
  GameObject* ghost = Mover("Ghost", 0, 0);
  ghost->SetLayer(9);
  // The zone was left on its initial layer, so this pair of layers covers ghost and zone.
  physics().IgnoreLayerCollision(0, 9);
  Steps(5);
  EXPECT_TRUE(zone->log.empty());
  physics().IgnoreLayerCollision(0, 9, false);
  Steps(2);
  EXPECT_EQ(zone->Count("enter"), 1);
  EXPECT_EQ(zone->log.front().tag, "Ghost");
  // The layers are given in the opposite order here; the rule holds for the pair either way round.
  physics().IgnoreLayerCollision(9, 0);  // ignored again while inside: the pair ends
  Steps(2);
  EXPECT_EQ(zone->Count("exit"), 1);
  EXPECT_EQ(zone->log.back().what, "exit");
}

TEST_F(TriggerTest, DestroyingAnotherObjectFromAHandlerIsSafe) {
  struct Crusher : Component {
    void OnTriggerEnter(Collider* other) override { gameObject()->world()->DestroyImmediate(other->gameObject()); }
  };
  // The zone object now has two components that receive the enter, one logging it and one
  // destroying the other object during the callback.
  zoneObject->AddComponent<Crusher>();
  Mover("A", 0, 0);
  Mover("B", 0.5f, 0);
  Steps(3);
  // Compares the two counts without fixing their number: whatever the log saw enter must also have
  // left, though the objects died inside a handler.
  EXPECT_EQ(zone->Count("enter"), zone->Count("exit"));
  EXPECT_EQ(physics().bodyCount(), 0);
}

TEST_F(TriggerTest, ABodysObjectHearsAboutItsChildColliders) {
  GameObject* bot = w().CreateObject("Bot");
  bot->SetTag("AI");
  bot->transform()->SetPosition({-10, 0, 0});
  auto* botLog = bot->AddComponent<TriggerLog>();
  GameObject* bumper = w().CreateObject("Bumper", bot->transform());
  bumper->SetTag("Bumper");
  bumper->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  // The body is added after the child's collider and still takes it in. The bot itself has no
  // collider, so what it hears comes through the bumper.
  auto* rb = bot->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  bot->transform()->SetPosition({0, 0, 0});
  Steps(2);
  ASSERT_EQ(zone->Count("enter"), 1);
  EXPECT_EQ(zone->log.front().tag, "Bumper") << "the zone hears the collider, with its own object's tag";
  EXPECT_EQ(botLog->Count("enter"), 1) << "the body's object hears it too";
  EXPECT_EQ(botLog->log.front().tag, "Zone");
}
