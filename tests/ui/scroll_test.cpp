// Scroll views: the viewport clips its content in drawing and in hit testing; drag and wheel move
// the content and clamping keeps it inside the viewport.
#include <set>
#include <string>

#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

struct ScrollTest : UiTest {
  static constexpr int kItems = 10;
  static constexpr float kItemH = 120;  // content 1200 high in a 300-high viewport
  ScrollRect* sv = nullptr;
  std::vector<Button*> items;
  int clicks = 0;

  void SetUp() override {
    UiTest::SetUp();
    sv = CreateScrollView("scroll", Panel());
    sv->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, {100, 100}, {400, 300}, {0, 0});  // 100..500 x 100..400
    sv->content->sizeDelta = {0, kItems * kItemH};
    for (int i = 0; i < kItems; ++i) {
      Image* img = CreateImage("item" + std::to_string(i), sv->content->transform(), Color32(10, 20, static_cast<uint8_t>(i), 255).ToColor());
      RectTransform* r = img->rectTransform();
      r->anchorMin = {0, 1};
      r->anchorMax = {1, 1};
      r->pivot = {0.5f, 1};
      r->anchoredPosition = {0, -kItemH * i};
      r->sizeDelta = {0, kItemH};
      Button* b = img->gameObject()->AddComponent<Button>();
      b->onClick.AddListener([this] { ++clicks; });
      items.push_back(b);
    }
  }
  // Items drawn this frame, by the blue channel that tells them apart, and the clip they used.
  std::set<int> DrawnItems(bool* allClipped = nullptr) {
    DrawList2D list;
    Canvas::Populate(world, list);
    std::set<int> out;
    bool clipped = true;
    for (const DrawCmd2D& cmd : list.commands())
      for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
        const Color32 c = list.vertices()[list.indices()[k]].color;
        if (c.r != 10 || c.g != 20) continue;
        out.insert(c.b);
        clipped = clipped && cmd.clip.x == 100 && cmd.clip.y == 100 && cmd.clip.w == 400 && cmd.clip.h == 300;
      }
    if (allClipped) *allClipped = clipped;
    return out;
  }
  float offset() const { return sv->content->anchoredPosition.y; }
};

TEST_F(ScrollTest, ViewportClipsTheContent) {
  bool clipped = false;
  // Items 0 and 1 fill 240 of the 300 units, item 2 shows in part, the rest lie below the viewport.
  EXPECT_EQ(DrawnItems(&clipped), (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(clipped) << "content draws with the viewport as scissor rectangle";

  // Item 3 lies under (200, 20) on screen but outside the viewport: it cannot be pressed there.
  EXPECT_EQ(Canvas::RaycastAll(world, {200, 20}), nullptr);
  EXPECT_EQ(Canvas::RaycastAll(world, {200, 390}), items[0]->gameObject());
}

TEST_F(ScrollTest, DragMovesTheContentAndClampsAtTheEnds) {
  Down(0, {300, 200});
  Frame();
  for (float y = 220; y <= 400; y += 20) {
    MoveTo(0, {300, y});
    Frame();
  }
  EXPECT_NEAR(offset(), 200, 1e-3f);
  EXPECT_EQ(DrawnItems(), (std::set<int>{1, 2, 3, 4}));
  // The press started on an item; the drag took it over, so the item was released without a click.
  EXPECT_FALSE(items[0]->isPressed());
  EXPECT_FALSE(items[1]->isPressed());

  MoveTo(0, {300, 5000});  // far past the end
  Frame();
  EXPECT_NEAR(offset(), kItems * kItemH - 300, 1e-3f);
  MoveTo(0, {300, -5000});
  Frame();
  EXPECT_NEAR(offset(), 0, 1e-3f);
  Up(0);
  Frame();
  EXPECT_EQ(clicks, 0);

  // A tap without movement still clicks the item under it.
  Down(0, {300, 390});
  Up(0);
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, WheelScrollsWhatIsUnderThePointer) {
  EventSystem::FeedPointerPosition({300, 250});
  Input::FeedScroll(-2);  // two notches down
  Frame();
  EXPECT_NEAR(offset(), 2 * sv->scrollSensitivity, 1e-3f);
  Input::FeedScroll(5);  // up past the top
  Frame();
  EXPECT_NEAR(offset(), 0, 1e-3f);

  EventSystem::FeedPointerPosition({1000, 800});  // elsewhere: nothing scrolls
  Input::FeedScroll(-2);
  Frame();
  EXPECT_NEAR(offset(), 0, 1e-3f);
}

TEST_F(ScrollTest, NormalisedPositionRunsFromBottomToTop) {
  EXPECT_NEAR(sv->verticalNormalizedPosition(), 1, 1e-4f);
  sv->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(offset(), kItems * kItemH - 300, 1e-3f);
  EXPECT_EQ(DrawnItems(), (std::set<int>{7, 8, 9}));
  sv->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(offset(), (kItems * kItemH - 300) / 2, 1e-3f);

  // Content shorter than the viewport stays at the top whatever is asked.
  sv->content->sizeDelta.y = 100;
  sv->Clamp();
  EXPECT_NEAR(offset(), 0, 1e-3f);
}
