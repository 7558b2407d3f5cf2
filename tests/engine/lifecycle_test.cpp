// Component lifecycle and frame order, destruction, instantiation and scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component_index.h"
#include "engine/core/frame_loop.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

// Points at the running test's list and is null between tests. The fixture's world is destroyed
// after TearDown, and hooks that run then must find null here.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  std::string id = "r";
  // Fixed steps are counted and not logged, so their number per frame does not disturb the
  // expected event lists.
  int fixedCount = 0;
  void Awake() override { Push("Awake"); }
  void OnEnable() override { Push("OnEnable"); }
  void OnDisable() override { Push("OnDisable"); }
  void Start() override { Push("Start"); }
  void FixedUpdate() override { ++fixedCount; }
  void Update() override { Push("Update"); }
  void LateUpdate() override { Push("LateUpdate"); }
  void OnDestroy() override { Push("OnDestroy"); }

 private:
  void Push(const char* e) {
    if (g_events) g_events->push_back(id + ":" + e);
  }
};

struct LifecycleTest : ::testing::Test {
  std::vector<std::string> events;
  World world;
  void SetUp() override {
    // Time is static, so each test starts its clock anew.
    Time::Reset();
    g_events = &events;
  }
  void TearDown() override { g_events = nullptr; }
  // The default frame lasts as long as one fixed step, so at time scale 1 a frame runs one step.
  void Frame(double dt = 0.02) { FrameLoop::Instance().RunFrame(world, dt); }
};

}  // namespace

TEST_F(LifecycleTest, OrderOfHooks) {
  GameObject* go = world.CreateObject("a");
  go->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the component's
  // first frame and runs once.
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  events.clear();
  Frame();
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForAwake) {
  GameObject* go = world.CreateObject("a");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Frame();
  // A component added to an inactive object gets no hooks at all, not even Awake.
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  // Activation runs the two delayed hooks at once, without waiting for a frame.
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  events.clear();
  go->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable"}));
}

// The frame loops skip a component from its OnDisable to its next OnEnable, whichever way its object
// left the hierarchy's active part: its own flag, a parent's, a new inactive parent, its own switch.
TEST_F(LifecycleTest, UpdatesStopAndResumeWithEveryWayOfDeactivating) {
  GameObject* parent = world.CreateObject("parent");
  GameObject* other = world.CreateObject("other");
  other->SetActive(false);
  GameObject* go = world.CreateObject("a", parent->transform());
  auto* r = go->AddComponent<Recorder>();
  // Each entry switches the component off with false and on again with true; its index is printed
  // when a check fails.
  const std::vector<std::function<void(bool)>> ways = {
      [&](bool on) { go->SetActive(on); },
      [&](bool on) { parent->SetActive(on); },
      [&](bool on) { go->transform()->SetParent(on ? parent->transform() : other->transform(), false); },
      [&](bool on) { r->SetEnabled(on); },
  };
  // This frame uses up Start, so it must not appear in the lists expected after each resume.
  Frame();
  for (size_t k = 0; k < ways.size(); ++k) {
    ways[k](false);
    // Clearing after the switch drops OnDisable, so whatever is left in the list came from the
    // frame itself.
    events.clear();
    Frame();
    EXPECT_TRUE(events.empty()) << k;
    ways[k](true);
    Frame();
    // Resuming repeats OnEnable but neither Awake nor Start.
    EXPECT_EQ(events, (std::vector<std::string>{"r:OnEnable", "r:Update", "r:LateUpdate"})) << k;
  }
}

// Objects listed in creation order, whenever their components woke; inactive ones skipped; destroyed
// ones gone.
TEST_F(LifecycleTest, ComponentIndexListsLikeASceneScan) {
  // Registration lasts from Awake to OnDestroy, not from enable to disable, so inactive objects
  // stay in the index and have to be skipped when it is walked.
  struct Indexed : Component {
    void Awake() override { ComponentIndex<Indexed>::Add(this); }
    void OnDestroy() override { ComponentIndex<Indexed>::Remove(this); }
  };
  GameObject* late = world.CreateObject("late");
  // This object is created first but wakes last. An index in order of registration would give a,
  // b, late where late, a, b is expected.
  late->SetActive(false);
  late->AddComponent<Indexed>();
  GameObject* a = world.CreateObject("a");
  a->AddComponent<Indexed>();
  GameObject* b = world.CreateObject("b");
  b->AddComponent<Indexed>();
  // Every call also compares the index with a full scan of the world, so the two must agree in
  // content and order at each stage.
  auto listed = [&] {
    std::vector<std::string> names;
    ComponentIndex<Indexed>::ForEachActive(world, [&](Indexed* c) { names.push_back(c->name()); });
    std::vector<std::string> scanned;
    for (Indexed* c : world.FindObjectsOfType<Indexed>()) scanned.push_back(c->name());
    EXPECT_EQ(names, scanned);
    return names;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b"}));
  late->SetActive(true);
  EXPECT_EQ(listed(), (std::vector<std::string>{"late", "a", "b"}));
  // One object is destroyed and the other merely deactivated, which covers both ways of leaving
  // the list.
  world.DestroyImmediate(a);
  b->SetActive(false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"late"}));
  EXPECT_EQ(ComponentIndex<Indexed>::FirstActive(world)->name(), "late");
}

TEST_F(LifecycleTest, FixedStepsFollowTimeScale) {
  // Ten frames of 0.02 s make 0.2 s of real time. At scale 0.5 that is 0.1 s of game time, or five
  // steps of 0.02 s; at scale 0 no step runs, while unscaled time still advances.
  struct Case {
    float scale;
    int fixed;
  } cases[] = {{0.0f, 0}, {1.0f, 10}, {2.0f, 20}, {0.5f, 5}};
  for (const Case& c : cases) {
    Time::Reset();
    // Each scale gets its own world, so a recorder from an earlier case cannot take part.
    World w;
    auto* r = w.CreateObject("f")->AddComponent<Recorder>();
    Time::timeScale = c.scale;
    for (int i = 0; i < 10; ++i) FrameLoop::Instance().RunFrame(w, 0.02);
    EXPECT_EQ(r->fixedCount, c.fixed) << "time scale " << c.scale;
    EXPECT_NEAR(Time::time, 0.2 * c.scale, 1e-6) << "game time at scale " << c.scale;
    EXPECT_NEAR(Time::unscaledTime, 0.2, 1e-6);
  }
}

TEST_F(LifecycleTest, LongFrameCatchUpIsBounded) {
  auto* r = world.CreateObject("f")->AddComponent<Recorder>();
  Frame(5.0);  // a stall: at most maximumDeltaTime of game time is simulated
  // The conversion to int drops a fraction: a step that does not fit whole into the allowed time
  // is not run.
  EXPECT_EQ(r->fixedCount, static_cast<int>(Time::maximumDeltaTime / Time::fixedDeltaTime));
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameAndNow) {
  GameObject* a = world.CreateObject("a");
  a->AddComponent<Recorder>()->id = "a";
  GameObject* child = world.CreateObject("child", a->transform());
  child->AddComponent<Recorder>()->id = "c";
  GameObject* b = world.CreateObject("b");
  b->AddComponent<Recorder>()->id = "b";
  // Handles turn false once their object is gone, which a raw pointer cannot show.
  Handle<GameObject> ha(a), hb(b);
  Frame();
  events.clear();

  // Destroy only marks the object: it can be found until the end of the next frame, and then its
  // child goes with it.
  world.Destroy(a);
  EXPECT_TRUE(ha);  // still there until the frame ends
  EXPECT_EQ(world.Find("a"), a);
  Frame();
  EXPECT_FALSE(ha);
  EXPECT_EQ(world.Find("a"), nullptr);
  EXPECT_EQ(world.Find("child"), nullptr);
  // Both hooks must have run; their order is left open.
  EXPECT_NE(std::find(events.begin(), events.end(), "c:OnDestroy"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "a:OnDestroy"), events.end());

  // No frame follows, so the object must be gone when the call returns.
  world.DestroyImmediate(b);
  EXPECT_FALSE(hb);
  EXPECT_EQ(world.Find("b"), nullptr);
}

TEST_F(LifecycleTest, TimedDestroyWaitsForGameTime) {
  GameObject* a = world.CreateObject("a");
  Handle<GameObject> h(a);
  // Four frames make 0.08 s, still short of 0.1 s. The fifth lands right on the limit, where
  // rounding could go either way, so a sixth is run before the check.
  world.Destroy(a, 0.1f);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(h);
  Frame();
  Frame();
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, FindByTypeTagAndName) {
  GameObject* a = world.CreateObject("car");
  a->SetTag("Player");
  GameObject* hidden = world.CreateObject("hidden");
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  GameObject* wheel = world.CreateObject("wheel", a->transform());
  EXPECT_EQ(world.FindWithTag("Player"), a);
  // A slash walks down the hierarchy by name, and a leading slash gives the same result for a root
  // object.
  EXPECT_EQ(world.Find("car/wheel"), wheel);
  EXPECT_EQ(world.Find("/car/wheel"), wheel);
  EXPECT_EQ(world.Find("hidden"), nullptr);
  // Searches by name and by type pass over inactive objects; the type search includes them when
  // given true.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(a->transform()->Find("wheel"), wheel->transform());
}

namespace {
class Linked : public Component {
 public:
  int value = 0;
  GameObject* target = nullptr;
  // The map leads from each original to its copy. A target outside the copied tree has no entry
  // and is left as it is.
  void OnCloned(const CloneMap& m) override {
    auto it = m.find(target);
    if (it != m.end()) target = it->second;
  }
};
}  // namespace

TEST_F(LifecycleTest, InstantiateCopiesTreeAndComponents) {
  GameObject* tpl = world.CreateObject("tpl");
  tpl->SetTag("Tagged");
  GameObject* part = world.CreateObject("part", tpl->transform());
  part->transform()->SetLocalPosition({0, 1, 0});
  auto* l = tpl->AddComponent<Linked>();
  l->value = 7;
  // The target lies inside the tree being copied, so the copy must end up pointing at its own part
  // and not at this one.
  l->target = part;

  GameObject* copy = world.Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "tpl(Clone)");
  EXPECT_EQ(copy->tag(), "Tagged");
  ASSERT_EQ(copy->transform()->childCount(), 1);
  GameObject* partCopy = copy->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(partCopy->name(), "part");
  EXPECT_EQ(partCopy->transform()->localPosition(), Vec3(0, 1, 0));
  auto* lc = copy->GetComponent<Linked>();
  ASSERT_NE(lc, nullptr);
  EXPECT_NE(lc, l);
  EXPECT_EQ(lc->value, 7);
  EXPECT_EQ(lc->target, partCopy);  // references into the tree follow the copy
  // Changing the copy must leave the original's value alone.
  lc->value = 1;
  EXPECT_EQ(l->value, 7);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentObjects) {
  int built = 0;
  // A scene is registered as a function that fills the world; the counter shows that one load runs
  // it once.
  world.RegisterScene(1, [&](World& w) {
    ++built;
    w.CreateObject("scene1");
  });
  GameObject* keep = world.CreateObject("keep");
  keep->DontDestroyOnLoad();
  world.CreateObject("dropped");
  // The handle shows that the very same object survived, not a new one with its name.
  Handle<GameObject> hk(keep);
  world.LoadScene(1);
  EXPECT_NE(world.Find("dropped"), nullptr);  // takes effect at the end of the frame
  Frame();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_TRUE(hk);
  EXPECT_EQ(world.Find("dropped"), nullptr);
  EXPECT_NE(world.Find("scene1"), nullptr);
}
