// Menus without a touch screen: an input script's keys and controller events move the focus between
// the buttons a finger could press, click the focused one, go back and scroll a list into view.
#include "engine/ui/navigation.h"

#include <map>

#include "app/ui_tap.h"
#include "engine/core/scripted_input.h"
#include "engine/render/draw2d.h"
#include "ui_fixture.h"

namespace {

using eng::Vec2;

struct NavigationTest : UiTest {
  eng::ScriptedInput script;
  double now = 0;
  std::map<std::string, int> clicks;
  eng::Transform* panel = nullptr;

  void SetUp() override {
    UiTest::SetUp();
    panel = Panel();
  }
  eng::ui::Button* Add(const std::string& name, Vec2 pos, Vec2 size = {300, 120}, eng::Transform* parent = nullptr) {
    eng::ui::Button* b = eng::ui::CreateButton(name, parent ? parent : panel, name);
    b->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    b->onClick.AddListener([this, name] { ++clicks[name]; });
    return b;
  }
  // The 2 x 2 grid A B / C D, a pedal right of B that keys pass by, a button right of D under a
  // picture, and a Back button below.
  void Grid() {
    Add("A", {-200, 100});
    Add("B", {200, 100});
    Add("C", {-200, -100});
    Add("D", {200, -100});
    Add("Pedal", {600, 100})->navigable = false;
    Add("Covered", {600, -100});
    eng::ui::CreateImage("Cover", panel)->rectTransform()->Place({0.5f, 0.5f}, {600, -100}, {400, 200});
    Add("Back", {-300, -450})->isCancel = true;
  }
  // Runs a script from time 0 for `seconds`.
  void Run(const std::string& text, double seconds = 1) {
    now = 0;
    std::string err;
    ASSERT_TRUE(script.Parse(text, err)) << err;
    script.SetUiLocator([this](const std::string& name, Vec2 at, bool typing, Vec2& screen, std::string& why) {
      return app::LocateUiTap(world, name, at, typing, screen, why);
    });
    for (const double end = now + seconds; now < end; now += 1.0 / 60) {
      eng::Input::BeginFrame();
      script.Feed(now);
      Frame();
    }
    ASSERT_TRUE(script.failure().empty()) << script.failure();
  }
  std::string Focused() {
    eng::GameObject* go = eng::ui::EventSystem::currentSelected();
    return eng::ui::Navigation::focusVisible() && go ? go->name() : "";
  }
};

// Script lines from a list of events 0.1 s apart.
std::string Events(std::initializer_list<const char*> events) {
  std::string s;
  double t = 0.05;
  for (const char* e : events) {
    s += std::to_string(t) + " " + e + "\n";
    t += 0.1;
  }
  return s;
}

}  // namespace

TEST_F(NavigationTest, DirectionsMoveTheFocusToTheNearestButtonThatCanBePressed) {
  const struct {
    std::initializer_list<const char*> events;
    const char* focused;
  } cases[] = {
      {{"key_tap Down"}, "A"},  // the first press only shows the focus, top left
      {{"key_tap Down", "key_tap Right"}, "B"},
      {{"key_tap Down", "key_tap Down"}, "C"},
      {{"pad_tap DpadDown", "pad_tap DpadRight", "pad_tap DpadDown"}, "D"},
      {{"key_tap Up", "pad_axis LeftX 1", "pad_axis LeftX 0", "pad_axis LeftY -1", "pad_axis LeftY 0"}, "D"},
      // The pedal is passed by and the covered button cannot be pressed: the focus stays.
      {{"key_tap Down", "key_tap Right", "key_tap Right"}, "B"},
      {{"key_tap Down", "key_tap Down", "key_tap Right", "key_tap Right"}, "D"},
      {{"key_tap Down", "key_tap Left"}, "A"},
  };
  Grid();
  for (const auto& c : cases) {
    SCOPED_TRACE(Events(c.events));
    eng::ui::EventSystem::Reset();
    Run(Events(c.events));
    EXPECT_EQ(Focused(), c.focused);
  }
  EXPECT_TRUE(clicks.empty());
}

TEST_F(NavigationTest, ConfirmClicksTheFocusAndBackClicksTheCancelButton) {
  const struct {
    std::initializer_list<const char*> events;
    const char* clicked;  // null: nothing
  } cases[] = {
      {{"key_tap Return"}, nullptr},  // shows the focus first
      {{"key_tap Down", "key_tap Return"}, "A"},
      {{"key_tap Down", "key_tap Right", "key_tap KeypadEnter"}, "B"},
      {{"pad_tap DpadDown", "pad_tap A"}, "A"},
      {{"key_tap Escape"}, "Back"},
      {{"pad_tap B"}, "Back"},
  };
  Grid();
  for (const auto& c : cases) {
    SCOPED_TRACE(Events(c.events));
    eng::ui::EventSystem::Reset();
    clicks.clear();
    Run(Events(c.events));
    if (c.clicked)
      EXPECT_EQ(clicks, (std::map<std::string, int>{{c.clicked, 1}}));
    else
      EXPECT_TRUE(clicks.empty());
  }
}

TEST_F(NavigationTest, TheFocusIsAFrameAroundItsButtonUntilATouch) {
  Grid();
  // The frame's corners: the bounding box of the vertices drawn in the focus colour.
  const auto frame = [] {
    const eng::Color32 c = eng::Color32::From(eng::ui::Navigation::focusColor);
    eng::ui::Rect box{0, 0, 0, 0};
    int n = 0;
    Vec2 lo(1e9f), hi(-1e9f);
    for (const eng::Vertex2D& v : eng::ui::Canvas::CollectDrawList().vertices())
      if (v.color == c) {
        lo = glm::min(lo, v.pos);
        hi = glm::max(hi, v.pos);
        ++n;
      }
    if (n) box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return std::make_pair(n, box);
  };
  Run(Events({"key_tap Down", "key_tap Right"}));
  const auto [n, box] = frame();
  EXPECT_EQ(n, 16);  // four edges
  // B (300 x 120 at 200, 100 from the centre of 1920 x 1080) inside the frame, 10 px out from it.
  EXPECT_NEAR(box.x, 960 + 200 - 150 - 10, 0.01);
  EXPECT_NEAR(box.y, 540 + 100 - 60 - 10, 0.01);
  EXPECT_NEAR(box.width, 320, 0.01);
  EXPECT_NEAR(box.height, 140, 0.01);
  Run(Events({"ui_tap C"}));
  EXPECT_EQ(frame().first, 0);
}

TEST_F(NavigationTest, ATouchHidesTheFocusAndAHeldDirectionRepeats) {
  Grid();
  Run(Events({"key_tap Down", "ui_tap D"}));
  EXPECT_EQ(clicks["D"], 1);
  EXPECT_EQ(Focused(), "");
  // Held for 0.6 s: the first press shows the focus where the finger was, one repeat moves it up.
  Run("0.1 key_down Up\n0.7 key_up Up\n");
  EXPECT_EQ(Focused(), "B");
}

TEST_F(NavigationTest, FocusScrollsAListAndSlidersMoveSideways) {
  eng::ui::ScrollRect* view = eng::ui::CreateScrollView("List", panel);
  view->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {400, 300});
  view->horizontal = false;
  view->content->SetSizeWithCurrentAnchors(1, 1200);
  for (int i = 0; i < 8; ++i) {
    eng::ui::Button* b = Add("Item" + std::to_string(i), {0, 0}, {300, 120}, view->content->transform());
    b->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0.5f, 1}, {0, -75.0f - 150.0f * i}, {300, 120});
  }
  eng::ui::Slider* slider = eng::ui::CreateSlider("Volume", panel);
  slider->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, -400}, {400, 60});
  Run(Events({"key_tap Down", "key_tap Down", "key_tap Down", "key_tap Down", "key_tap Down", "key_tap Down"}));
  EXPECT_EQ(Focused(), "Item5");
  const eng::Vec2 at =
      world.Find("Item5")->GetComponent<eng::ui::RectTransform>()->localToScreen() * eng::Vec3(0, 0, 1);
  EXPECT_TRUE(view->gameObject()->GetComponent<eng::ui::RectTransform>()->ContainsScreenPoint(at));
  EXPECT_LT(view->verticalNormalizedPosition(), 1);

  // The right stick scrolls the list the focus is in, back to its top.
  Run("0 pad_axis RightY 1\n", 3);
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);

  eng::ui::EventSystem::SetSelected(slider->gameObject());
  Run(Events({"pad_axis RightY 0", "key_tap Right", "key_tap Right", "key_tap Left", "key_tap Left", "key_tap Left"}));
  EXPECT_NEAR(slider->value(), 0.0f, 1e-5);  // clamped at the minimum
  Run(Events({"key_tap Right", "key_tap Right"}));
  EXPECT_NEAR(slider->value(), 0.2f, 1e-5);
}

TEST_F(NavigationTest, WhileTheControllerDrivesOnlyTheKeysNavigate) {
  Grid();
  eng::ui::Navigation::controllerNavigates = false;
  Run(Events({"pad_tap DpadDown", "pad_tap A", "pad_axis LeftY -1", "pad_axis LeftY 0", "pad_tap A", "pad_tap B"}));
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(clicks.empty());
  Run(Events({"key_tap Down", "key_tap Return"}));
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"A", 1}}));
  eng::ui::Navigation::controllerNavigates = true;
}
