// Pointer events: per-finger presses, releases and clicks on buttons; topmost-first hit testing that
// respects raycast targets and inactive objects.
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

namespace {

// Records a button's events as "name:press", "name:release", "name:click".
struct Recorder {
  std::vector<std::string> events;
  // Each listener keeps its own copy of the name but a pointer to this recorder, so the recorder
  // has to stay in place for as long as the button can raise events.
  void Watch(Button* b, const std::string& name) {
    b->onPress.AddListener([this, name] { events.push_back(name + ":press"); });
    b->onRelease.AddListener([this, name] { events.push_back(name + ":release"); });
    b->onClick.AddListener([this, name] { events.push_back(name + ":click"); });
  }
  // Hands over the log and leaves it empty, so every check sees only what happened since the
  // previous Take.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using V = std::vector<std::string>;

}  // namespace

// Finger input is queued by Down, MoveTo and Up and takes effect in Frame, so where a test puts
// its Frame calls decides which input arrives together. All watched buttons write to one recorder,
// which therefore also shows the order of events between buttons.
struct PointerTest : UiTest {
  Recorder rec;
  Transform* panel = nullptr;
  Button* gas = nullptr;    // 100..300 x 100..300
  Button* steer = nullptr;  // 1600..1800 x 100..300

  // The panel has to exist before MakeButton, which uses it as the parent. Creation order matters
  // too: later siblings are drawn on top.
  void SetUp() override {
    UiTest::SetUp();
    panel = Panel();
    gas = MakeButton("gas", {100, 100});
    steer = MakeButton("steer", {1600, 100});
  }
  // Anchor and pivot are both {0, 0}, so corner is the button's lower left in screen units: {100,
  // 100} with the default size covers 100..300 both ways.
  Button* MakeButton(const std::string& name, Vec2 corner, Vec2 size = {200, 200}) {
    Button* b = CreateButton(name, panel, name);
    b->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, corner, size, {0, 0});
    rec.Watch(b, name);
    return b;
  }
};

TEST_F(PointerTest, TwoFingersHoldTwoButtonsAtOnce) {
  Down(0, {200, 200});
  Frame();
  Down(1, {1700, 200});
  Frame();
  EXPECT_EQ(rec.Take(), (V{"gas:press", "steer:press"}));
  EXPECT_TRUE(gas->isPressed());
  EXPECT_TRUE(steer->isPressed());

  // Both held for a while: nothing new happens; moving within the button keeps it held.
  MoveTo(0, {205, 210});
  // The first frame delivers the move, the second has no new input; neither may repeat the press.
  Frame();
  Frame();
  EXPECT_TRUE(rec.Take().empty());

  // Lifting the first finger releases only its button.
  Up(0);
  Frame();
  EXPECT_EQ(rec.Take(), (V{"gas:release", "gas:click"}));
  EXPECT_FALSE(gas->isPressed());
  EXPECT_TRUE(steer->isPressed());
  // A button knows which finger holds it, so lifting finger 0 leaves the hold of finger 1 alone.
  EXPECT_TRUE(steer->IsPressedBy(1));

  Up(1);
  Frame();
  EXPECT_EQ(rec.Take(), (V{"steer:release", "steer:click"}));
}

TEST_F(PointerTest, ClickNeedsTheReleaseOverThePressedButton) {
  Down(0, {200, 200});
  Frame();
  MoveTo(0, {1700, 200});  // slides over the other button: no press there
  Frame();
  Up(0);
  Frame();
  // The release goes to the button that was pressed, wherever the finger ends up; only the click
  // depends on the position.
  EXPECT_EQ(rec.Take(), (V{"gas:press", "gas:release"}));
  EXPECT_FALSE(steer->isPressed());
}

TEST_F(PointerTest, TapBetweenTwoFramesStillClicks) {
  Down(0, {200, 200});
  Up(0);
  Frame();
  // Both inputs arrive in one frame. If only the finger's final state were looked at, the whole
  // tap would be lost.
  EXPECT_EQ(rec.Take(), (V{"gas:press", "gas:release", "gas:click"}));
}

TEST_F(PointerTest, TwoFingersOnOneButtonKeepItHeldUntilBothLift) {
  Down(0, {150, 150});
  Down(1, {250, 250});
  Frame();
  Up(0);
  Frame();
  EXPECT_TRUE(gas->isPressed());
  Up(1);
  Frame();
  EXPECT_FALSE(gas->isPressed());
  // Events are raised per finger, not per change of the held state: the first lift already gives a
  // release and a click while isPressed stays true.
  EXPECT_EQ(rec.Take(), (V{"gas:press", "gas:press", "gas:release", "gas:click", "gas:release", "gas:click"}));
}

TEST_F(PointerTest, HitTestingTakesTheTopmostRaycastTarget) {
  // Covers 150..350 both ways, so the tap at (200, 200) below lies inside both this button and
  // gas.
  Button* over = MakeButton("over", {150, 150});  // drawn after gas, overlapping its top-right part
  struct Case {
    const char* name;
    void (*setup)(Button* over);
    V expected;
  };
  const Case cases[] = {
      {"the later sibling is on top", [](Button*) {}, {"over:press", "over:release", "over:click"}},
      {"not a raycast target: the press goes through",
       [](Button* o) {
         // The label is a separate graphic with its own flag, so the image and the text both have
         // to let the press through.
         o->gameObject()->GetComponent<Image>()->raycastTarget = false;
         o->transform()->Find("Text")->gameObject()->GetComponent<Text>()->raycastTarget = false;
       },
       {"gas:press", "gas:release", "gas:click"}},
      {"inactive: not hit", [](Button* o) { o->gameObject()->SetActive(false); }, {"gas:press", "gas:release", "gas:click"}},
      {"not interactable: blocks, but does nothing", [](Button* o) { o->interactable = false; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One button serves all cases, so what the previous case changed is put back first. The
    // label's flag stays off after the second case; the image alone is enough to block in the last
    // one.
    over->gameObject()->SetActive(true);
    over->interactable = true;
    over->gameObject()->GetComponent<Image>()->raycastTarget = true;
    c.setup(over);
    Down(0, {200, 200});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(rec.Take(), c.expected);
  }
  EXPECT_EQ(Canvas::RaycastAll(world, {1000, 1000}), nullptr);  // empty screen: the panel draws nothing
}

TEST_F(PointerTest, HidingAHeldButtonReleasesIt) {
  Down(0, {200, 200});
  Frame();
  gas->gameObject()->SetActive(false);
  // Checked before any further frame: SetActive itself raises the release, and without a click.
  EXPECT_EQ(rec.Take(), (V{"gas:press", "gas:release"}));
  EXPECT_FALSE(gas->isPressed());
  // The finger is still down on a button that has already let go, so lifting it must not report a
  // second release.
  Up(0);
  Frame();
  EXPECT_TRUE(rec.Take().empty());
}

TEST_F(PointerTest, PressTintsTheButtonUntilReleased) {
  Image* img = gas->gameObject()->GetComponent<Image>();
  Down(0, {200, 200});
  Frame();
  EXPECT_EQ(img->stateTint, gas->colors.pressed);
  Up(0);
  Frame();
  EXPECT_EQ(img->stateTint, gas->colors.normal);
  gas->interactable = false;
  Frame();
  EXPECT_EQ(img->stateTint, gas->colors.disabled);
}

TEST_F(PointerTest, EventTriggerReportsEachFingersEvents) {
  Image* pad = CreateImage("palette", panel, Color::White());
  pad->rectTransform()->Place({0, 0}, {600, 100}, {400, 400}, {0, 0});
  auto* trigger = pad->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> log;
  // Builds a listener that logs the event name, finger id and whole-number x, such as "drag 3
  // 750". Inside this test it hides the fixture's recorder of the same name.
  auto rec = [&](const char* what) {
    return [&log, what](const PointerEventData& e) {
      log.push_back(std::string(what) + " " + std::to_string(e.fingerId) + " " + std::to_string(static_cast<int>(e.position.x)));
    };
  };
  trigger->onPointerDown.AddListener(rec("down"));
  trigger->onPointerUp.AddListener(rec("up"));
  trigger->onPointerClick.AddListener(rec("click"));
  trigger->onBeginDrag.AddListener(rec("begin"));
  trigger->onDrag.AddListener(rec("drag"));
  trigger->onEndDrag.AddListener(rec("end"));

  Down(3, {700, 200});
  Down(0, {200, 200});  // a second finger holds the gas button meanwhile
  Frame();
  // The first move, 50 units, starts the drag and reports it in the same frame, so begin and drag
  // both carry x 750. The next move adds only a drag.
  MoveTo(3, {750, 200});
  Frame();
  MoveTo(3, {760, 200});
  Frame();
  Up(3);
  Frame();
  // A drag does not cancel the click here, since the finger lifts over the same pad; the end of
  // the drag comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"down 3 700", "begin 3 750", "drag 3 750", "drag 3 760", "up 3 760",
                                           "click 3 760", "end 3 760"}));
  EXPECT_TRUE(gas->isPressed());
}

TEST_F(PointerTest, HandlersMayDestroyTheirOwnButton) {
  // The recorder's listener was added earlier, in MakeButton, so the press is logged before the
  // button goes. Destroying it while held then raises the release, even though finger 0 is still
  // down.
  gas->onPress.AddListener([this] { world.DestroyImmediate(gas->gameObject()); });
  // Destroyed in the middle of its own release, so no click follows.
  steer->onRelease.AddListener([this] { world.DestroyImmediate(steer->gameObject()); });
  Down(0, {200, 200});
  Down(1, {1700, 200});
  Frame();
  Up(0);
  Up(1);
  Frame();
  EXPECT_EQ(rec.Take(), (V{"gas:press", "gas:release", "steer:press", "steer:release"}));
  EXPECT_EQ(world.Find("gas"), nullptr);
  EXPECT_EQ(world.Find("steer"), nullptr);
}
