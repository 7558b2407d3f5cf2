// Rect layout: anchors, pivot, position and size inside a parent; rotation and scale from the
// transform; the safe-area panel at 1920x1080, 2400x1080 with a notch, and a smaller window.
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "ui/safe_area_controller.h"
#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// Screen bounds of a rectangle.
Rect ScreenRectOf(const RectTransform* rt) { return Bounds(rt->localToScreen(), rt->rect()); }

}  // namespace

using LayoutTest = UiTest;

TEST_F(LayoutTest, AnchorsPivotAndSizeInsideTheParent) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect expected;  // screen pixels in a 1920x1080 canvas
  };
  const Case cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 50}, {200, 100}, {760, 540, 200, 100}},
      {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {300, 80}, {1610, 990, 300, 80}},
      {"stretched, 20 in from every edge", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1880, 1040}},
      {"top strip, stretched in width", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
      {"left half, offset pivot", {0, 0}, {0.5f, 1}, {0, 0}, {10, 0}, {0, 0}, {10, 0, 960, 1080}},
  };
  Transform* panel = Panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = world.CreateObject(c.name, panel)->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.sizeDelta;
    ExpectRect(ScreenRectOf(rt), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

TEST_F(LayoutTest, NestedRectanglesFollowTheirParentAndTheScreen) {
  Transform* panel = Panel();
  auto* box = world.CreateObject("box", panel)->AddComponent<RectTransform>();
  box->Place({0, 0}, {100, 100}, {400, 200}, {0, 0});
  auto* inner = world.CreateObject("inner", box->transform())->AddComponent<RectTransform>();
  inner->Stretch(10);
  ExpectRect(ScreenRectOf(inner), 110, 110, 380, 180);

  // A stretched child follows a resized window without any layout call.
  auto* full = world.CreateObject("full", panel)->AddComponent<RectTransform>();
  full->Stretch();
  SetScreen(2400, 1080);
  ExpectRect(ScreenRectOf(full), 0, 0, 2400, 1080);
}

TEST_F(LayoutTest, RotationAndScaleComeFromTheTransform) {
  Transform* panel = Panel();
  auto* rt = world.CreateObject("needle", panel)->AddComponent<RectTransform>();
  rt->Place({0.5f, 0.5f}, {0, 0}, {200, 20}, {0, 0.5f});  // pivot at the left end, like a gauge needle
  rt->transform()->SetLocalEulerAngles({0, 0, 90});
  Vec2 c[4];
  rt->GetScreenCorners(c);
  // Turned a quarter counter-clockwise about its left end: the needle now points up from the centre.
  const Rect b = ScreenRectOf(rt);
  ExpectRect(b, 950, 540, 20, 200);
  EXPECT_NEAR(c[3].x, 970, 1e-3f);  // the bottom-right corner before turning, now top-right
  EXPECT_NEAR(c[3].y, 740, 1e-3f);

  rt->transform()->SetLocalEulerAngles({0, 0, 0});
  rt->transform()->SetLocalScale({2, 0.5f, 1});
  ExpectRect(ScreenRectOf(rt), 960, 535, 400, 10);
  EXPECT_TRUE(rt->ContainsScreenPoint({1300, 538}));
  EXPECT_FALSE(rt->ContainsScreenPoint({1300, 546}));
}

TEST_F(LayoutTest, SafeAreaPanelScalesTo1080Units) {
  struct Case {
    const char* name;
    int screenW, screenH;
    bool hasSafe;
    Rect safe;
    Vec2 position;
    float scale;
    Vec2 size;  // in panel units
  };
  const Case cases[] = {
      {"1920x1080 desktop", 1920, 1080, false, {}, {0, 0}, 1.0f, {1920, 1080}},
      {"2400x1080 phone, notch of 60 on each side", 2400, 1080, true, {60, 0, 2280, 1080}, {60, 0}, 1.0f, {2280, 1080}},
      {"1280x720 window", 1280, 720, false, {}, {0, 0}, 720.0f / 1080, {1920, 1080}},
      {"2400x1080, home bar of 80 below", 2400, 1080, true, {60, 80, 2280, 1000}, {60, 80}, 1000.0f / 1080,
       {2280 * 1.08f, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetScreen(c.screenW, c.screenH);
    if (c.hasSafe)
      Screen::SetSafeArea(c.safe);
    else
      Screen::ClearSafeArea();
    Canvas* canvas = CreateCanvas(world, "Canvas");
    RectTransform* safe = CreateRect("SafeArea", canvas->transform());
    safe->gameObject()->AddComponent<SafeAreaController>();
    // A corner marker at the panel's top-right must land on the safe area's top-right pixel.
    auto* marker = world.CreateObject("marker", safe->transform())->AddComponent<RectTransform>();
    marker->Place({1, 1}, {0, 0}, {100, 100}, {1, 1});
    Frame();

    EXPECT_NEAR(safe->anchoredPosition.x, c.position.x, 1e-3f);
    EXPECT_NEAR(safe->anchoredPosition.y, c.position.y, 1e-3f);
    EXPECT_NEAR(safe->transform()->localScale().x, c.scale, 1e-5f);
    EXPECT_NEAR(safe->rect().width, c.size.x, 1e-2f);
    EXPECT_NEAR(safe->rect().height, c.size.y, 1e-2f);
    const Rect area = Screen::safeArea();
    const Rect m = ScreenRectOf(marker);
    EXPECT_NEAR(m.x + m.width, area.x + area.width, 1e-2f);
    EXPECT_NEAR(m.y + m.height, area.y + area.height, 1e-2f);
    EXPECT_NEAR(m.width, 100 * c.scale, 1e-3f);
    world.DestroyImmediate(canvas->gameObject());
  }
}

// A phone reports insets off each edge; the safe area follows the window's size, never goes negative,
// and a rectangle set outright wins until cleared.
TEST_F(LayoutTest, SafeAreaFromThePlatformsInsetsFollowsTheWindow) {
  struct Case {
    const char* name;
    int w, h;
    int left, top, right, bottom;
    Rect expected;
  };
  const Case cases[] = {
      {"no insets", 2400, 1080, 0, 0, 0, 0, {0, 0, 2400, 1080}},
      {"notch on the left", 2400, 1080, 80, 0, 0, 0, {80, 0, 2320, 1080}},
      {"cutout right, home bar below", 2400, 1080, 0, 0, 100, 60, {0, 60, 2300, 1020}},
      {"same insets, smaller window", 1200, 540, 0, 0, 100, 60, {0, 60, 1100, 480}},
      {"insets wider than the window", 100, 50, 80, 30, 80, 30, {80, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetScreen(c.w, c.h);
    Screen::SetSafeInsets(c.left, c.top, c.right, c.bottom);
    const Rect r = Screen::safeArea();
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
  SetScreen(2400, 1080);
  Screen::SetSafeInsets(80, 0, 0, 0);
  Screen::SetSafeArea({10, 20, 30, 40});
  EXPECT_EQ(Screen::safeArea().x, 10);
  Screen::ClearSafeArea();
  EXPECT_EQ(Screen::safeArea().x, 0);
  EXPECT_EQ(Screen::safeArea().width, 2400);
}

TEST_F(LayoutTest, SafeAreaPanelRefitsWhenTheScreenChanges) {
  Canvas* canvas = CreateCanvas(world, "Canvas");
  RectTransform* safe = CreateRect("SafeArea", canvas->transform());
  safe->gameObject()->AddComponent<SafeAreaController>();
  Frame();
  EXPECT_NEAR(safe->rect().width, 1920, 1e-3f);

  SetScreen(2400, 1080);
  Screen::SetSafeArea({60, 0, 2280, 1080});
  Frame();
  EXPECT_NEAR(safe->anchoredPosition.x, 60, 1e-3f);
  EXPECT_NEAR(safe->rect().width, 2280, 1e-3f);

  SetScreen(1200, 540);  // window made smaller: scale halves, layout size stays 1080 high
  Screen::ClearSafeArea();
  Frame();
  EXPECT_NEAR(safe->transform()->localScale().x, 0.5f, 1e-5f);
  EXPECT_NEAR(safe->rect().width, 2400, 1e-3f);
  EXPECT_NEAR(safe->rect().height, 1080, 1e-3f);
}
