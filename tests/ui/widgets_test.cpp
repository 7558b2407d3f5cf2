// Slider, toggle, text field and drop-down driven through the pointer and text feeds.
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

using WidgetTest = UiTest;

namespace {
// Widgets are driven here mostly as a player would drive them: a test places one at known screen
// coordinates, feeds touches, keys or text, and runs a frame so that the event system acts on
// them. It then reads the widget's value, the callbacks received and the parts on show. PlaceAt
// puts the lower-left corner at the given point, so {100, 100} with size {400, 40} covers x
// 100..500 and y 100..140, and touch points can be worked out from that. The content filter and
// template copy tests call the widgets directly instead.
void PlaceAt(Component* c, Vec2 corner, Vec2 size) {
  c->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, corner, size, {0, 0});
}
}  // namespace

TEST_F(WidgetTest, SliderFollowsPressAndDrag) {
  Slider* s = CreateSlider("volume", Panel());
  PlaceAt(s, {100, 100}, {400, 40});  // x 100..500
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  Down(0, {200, 120});  // a quarter along: 2.5 rounds to the even 2
  Frame();
  EXPECT_EQ(s->value(), 2);
  // Three quarters along is 7.5, which rounds to the even 8.
  MoveTo(0, {400, 120});
  Frame();
  EXPECT_EQ(s->value(), 8);
  MoveTo(0, {900, 500});  // past the end, and off the slider: still dragging it
  Frame();
  EXPECT_EQ(s->value(), 10);
  Up(0);
  Frame();
  // One call for each change of value; the release adds none.
  EXPECT_EQ(seen, (std::vector<float>{2, 8, 10}));
  // The fill and the handle follow the value.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);
  s->SetValue(5);
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.5f);
  // Values set from code are clamped to the range too, so -3 becomes minValue.
  s->SetValue(-3);
  EXPECT_EQ(s->value(), 0);
}

TEST_F(WidgetTest, TogglesFlipAndGroupsKeepOneOn) {
  Transform* panel = Panel();
  Toggle* a = CreateToggle("a", panel, "A");
  Toggle* b = CreateToggle("b", panel, "B");
  PlaceAt(a, {100, 100}, {300, 60});
  PlaceAt(b, {100, 200}, {300, 60});
  // Press and release are both fed before a single frame, so a tap shorter than a frame must still
  // count as a click.
  auto click = [&](Vec2 p) {
    Down(0, p);
    Up(0);
    Frame();
  };
  click({150, 130});
  EXPECT_TRUE(a->isOn());
  EXPECT_TRUE(a->graphic->enabled());
  click({150, 130});
  EXPECT_FALSE(a->isOn());
  EXPECT_FALSE(a->graphic->enabled());

  // Added while both toggles are off, so the group starts with none on. Clicking b then has to
  // switch a off.
  auto* group = panel->gameObject()->AddComponent<ToggleGroup>();
  a->group = b->group = group;
  click({150, 130});
  click({150, 230});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  click({150, 230});  // the one that is on cannot be switched off in a group
  EXPECT_TRUE(b->isOn());
}

TEST_F(WidgetTest, InputFieldTakesTypedTextWhileSelected) {
  Transform* panel = Panel();
  InputField* f = CreateInputField("name", panel, "Enter name");
  PlaceAt(f, {100, 100}, {480, 72});
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

  // Text fed without a focused field is dropped, not kept: it does not turn up later when the
  // field gains focus.
  EventSystem::FeedText("ignored");  // nothing selected yet
  Frame();
  EXPECT_EQ(f->text(), "");
  EXPECT_TRUE(f->placeholder->enabled());

  Down(0, {200, 130});
  Up(0);
  Frame();
  EXPECT_TRUE(f->isFocused());
  EXPECT_TRUE(EventSystem::textInputActive());
  EventSystem::FeedText("Машина 1");
  Frame();
  EXPECT_EQ(f->text(), "Машина 1");
  // The caret exists only in the displayed string; text() stays without it.
  EXPECT_EQ(f->textComponent->text, "Машина 1|");  // caret at the end while editing
  // The key is released after each frame so that the next round is a new press. The three presses
  // remove "1", the space and "а", and that last letter takes two bytes in UTF-8.
  for (int i = 0; i < 3; ++i) {
    Input::FeedKey(Key::Backspace, true);
    Frame();
    Input::FeedKey(Key::Backspace, false);
  }
  EXPECT_EQ(f->text(), "Машин") << "backspace removes whole code points";

  Input::FeedKey(Key::Return, true);
  Frame();
  Input::FeedKey(Key::Return, false);
  EXPECT_FALSE(f->isFocused());
  // Return ends the edit with exactly one callback, carrying the final text without the caret.
  EXPECT_EQ(ended, (std::vector<std::string>{"Машин"}));
  EXPECT_EQ(f->textComponent->text, "Машин");
}

TEST_F(WidgetTest, InputFieldFiltersByContentTypeAndLimit) {
  struct Case {
    InputField::ContentType type;
    int limit;
    const char* typed;
    const char* expected;
  };
  // A limit of 0 means no limit, and 3 counts characters, not bytes. A minus is kept only at the
  // front, and only the first decimal point survives, so "1.5.2,7" becomes "1.527".
  const Case cases[] = {
      {InputField::ContentType::Standard, 0, "a b\tc", "a bc"},
      {InputField::ContentType::Standard, 3, "абвгд", "абв"},
      {InputField::ContentType::IntegerNumber, 0, "-12-3x4", "-1234"},
      {InputField::ContentType::DecimalNumber, 0, "1.5.2,7", "1.527"},
  };
  Transform* panel = Panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    InputField* f = CreateInputField("field", panel, "");
    f->contentType = c.type;
    f->characterLimit = c.limit;
    EventSystem::SetSelected(f->gameObject());
    f->OnTextInput(c.typed);
    EXPECT_EQ(f->text(), c.expected);
    // Deselected first, so that the selection does not refer to the object destroyed next.
    EventSystem::SetSelected(nullptr);
    world.DestroyImmediate(f->gameObject());
  }
}

TEST_F(WidgetTest, DropdownOpensAListAndSelects) {
  Dropdown* d = CreateDropdown("quality", Panel(), {"Low", "Medium", "High"});
  // The dropdown spans y 800..872, so its 72-high items take 728..800, 656..728 and 584..656,
  // counting down.
  PlaceAt(d, {100, 800}, {480, 72});
  // No option has index -1, so the later check for 2 proves that the callback ran.
  int changed = -1;
  d->onValueChanged.AddListener([&](int v) { changed = v; });
  EXPECT_EQ(d->captionText->text, "Low");

  auto click = [&](Vec2 p) {
    Down(0, p);
    Up(0);
    Frame();
  };
  click({200, 830});
  ASSERT_TRUE(d->isExpanded());
  ASSERT_EQ(d->items().size(), 3u);
  // Items hang below the dropdown, one dropdown height each: item 2 spans y 584..656.
  click({200, 620});
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(d->captionText->text, "High");

  // A press outside the open list closes it and changes nothing.
  click({200, 830});
  ASSERT_TRUE(d->isExpanded());
  // This point lies to the right of the list, which ends at x 580.
  click({1500, 200});
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 2);
}

TEST_F(WidgetTest, InstantiatedWidgetsUseTheirOwnParts) {
  // Menus fill lists by copying a template row; the copy must drive its own graphics and content.
  Transform* panel = Panel();
  ScrollRect* list = CreateScrollView("list", panel);
  Button* row = CreateButton("row", list->content->transform(), "Car 0");
  Slider* slider = CreateSlider("slider", panel);

  GameObject* listCopy = world.Instantiate(list->gameObject(), panel);
  ScrollRect* sv = listCopy->GetComponent<ScrollRect>();
  // References between parts have to be redirected to the copied parts; one still aimed at the
  // template would scroll the wrong list.
  EXPECT_NE(sv->content, list->content);
  EXPECT_TRUE(sv->content->transform()->IsChildOf(listCopy->transform()));
  EXPECT_TRUE(sv->viewport->transform()->IsChildOf(listCopy->transform()));

  GameObject* rowCopy = world.Instantiate(row->gameObject(), list->content->transform());
  Button* b = rowCopy->GetComponent<Button>();
  // The row is copied on its own into the original list, so its graphic must be the Image on the
  // new object.
  EXPECT_EQ(b->targetGraphic, rowCopy->GetComponent<Image>());

  GameObject* sliderCopy = world.Instantiate(slider->gameObject(), panel);
  Slider* s = sliderCopy->GetComponent<Slider>();
  EXPECT_TRUE(s->fillRect->transform()->IsChildOf(sliderCopy->transform()));
  s->SetValue(1);
  // A fill reference shared with the template would have moved the template's anchor when the copy
  // was set to 1.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.0f) << "the template's fill is untouched";
}
