/*
 * Assembles widgets from nested game objects. CreateRect makes an object with a rectangle,
 * CreateImage and CreateText add a graphic to one, and the larger builders combine these, then add
 * the widget component and connect its references. Child graphics are set up so that presses land
 * on the object holding the widget or bubble up from its parts.
 */
#include "engine/ui/ui_builder.h"

namespace eng::ui {

namespace {
GameObject* Make(const std::string& name, Transform* parent) {
  // The world is taken from the parent, so parent must not be null; CreateCanvas is the way to
  // start a tree without one.
  return parent->gameObject()->world()->CreateObject(name, parent);
}
}  // namespace

Canvas* CreateCanvas(World& world, const std::string& name, int sortingOrder) {
  GameObject* go = world.CreateObject(name);
  go->SetLayer(5);
  Canvas* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

RectTransform* CreateRect(const std::string& name, Transform* parent) {
  GameObject* go = Make(name, parent);
  // Copying the parent's layer at creation puts everything built under a new canvas on the layer
  // CreateCanvas set. A later change to the parent's layer is not followed here.
  go->SetLayer(parent->gameObject()->layer());
  auto* rt = go->AddComponent<RectTransform>();
  rt->Stretch();
  return rt;
}

Image* CreateImage(const std::string& name, Transform* parent, Color color) {
  auto* img = CreateRect(name, parent)->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* CreateText(const std::string& name, Transform* parent, const std::string& text, int fontSize, Color color,
                 TextAnchor alignment) {
  auto* t = CreateRect(name, parent)->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, int fontSize) {
  Image* img = CreateImage(name, parent, Color(0.25f, 0.45f, 0.85f, 1));
  img->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {320, 96});
  // Text turns raycastTarget off in its constructor, so the label does not take presses meant for
  // the image beneath it.
  CreateText("Text", img->transform(), label, fontSize, Color::White(), TextAnchor::MiddleCenter);
  auto* b = img->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  return b;
}

ScrollRect* CreateScrollView(const std::string& name, Transform* parent, Color background) {
  Image* bg = CreateImage(name, parent, background);
  RectTransform* viewport = CreateRect("Viewport", bg->transform());
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = CreateRect("Content", viewport->transform());
  // Both anchors lie on the viewport's top edge, so the width follows the viewport while the
  // height comes from sizeDelta.y alone. It starts at 0 and has to be set once there is something
  // to scroll.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0, 1};
  content->anchoredPosition = {0, 0};
  content->sizeDelta = {0, 0};
  auto* sr = bg->gameObject()->AddComponent<ScrollRect>();
  sr->viewport = viewport;
  sr->content = content;
  sr->horizontal = false;
  return sr;
}

Slider* CreateSlider(const std::string& name, Transform* parent) {
  RectTransform* root = CreateRect(name, parent);
  root->Place({0.5f, 0.5f}, {0, 0}, {480, 40});
  Image* track = CreateImage("Background", root->transform(), Color(0.2f, 0.2f, 0.2f, 1));
  // The track covers the middle 40% of the root's height: 16 of the 40 units set above.
  track->rectTransform()->anchorMin = {0, 0.3f};
  track->rectTransform()->anchorMax = {1, 0.7f};
  track->rectTransform()->sizeDelta = {0, 0};
  Image* fill = CreateImage("Fill", root->transform(), Color(0.25f, 0.45f, 0.85f, 1));
  fill->rectTransform()->anchorMin = {0, 0.3f};
  // Both x anchors start at 0, so the fill has no width until Slider::UpdateVisuals moves
  // anchorMax.x to the normalised value. A nonzero sizeDelta.x would make the bar disagree with
  // the value.
  fill->rectTransform()->anchorMax = {0, 0.7f};
  fill->rectTransform()->sizeDelta = {0, 0};
  fill->raycastTarget = false;
  Image* handle = CreateImage("Handle", root->transform(), Color::White());
  handle->rectTransform()->anchorMin = {0, 0};
  handle->rectTransform()->anchorMax = {0, 1};
  // The x anchors coincide, so the handle stays 40 units wide while UpdateVisuals moves both
  // together.
  handle->rectTransform()->sizeDelta = {40, 0};
  track->raycastTarget = true;
  // The whole rectangle takes presses.
  Image* hit = root->gameObject()->AddComponent<Image>();
  // Invisible, but it lets presses register above and below the thin track.
  hit->color = Color::Clear();
  auto* s = root->gameObject()->AddComponent<Slider>();
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  // Set explicitly because Selectable otherwise falls back to a graphic on its own object, here
  // the transparent image, and the state tint would not be seen.
  s->targetGraphic = handle;
  return s;
}

Toggle* CreateToggle(const std::string& name, Transform* parent, const std::string& label, int fontSize) {
  RectTransform* root = CreateRect(name, parent);
  root->Place({0.5f, 0.5f}, {0, 0}, {400, 60});
  Image* hit = root->gameObject()->AddComponent<Image>();
  // The transparent image makes the whole 400 by 60 area clickable, including the label, which
  // takes no presses itself.
  hit->color = Color::Clear();
  Image* box = CreateImage("Background", root->transform(), Color::White());
  box->rectTransform()->Place({0, 0.5f}, {0, 0}, {50, 50}, {0, 0.5f});
  Image* check = CreateImage("Checkmark", box->transform(), Color(0.1f, 0.6f, 0.2f, 1));
  check->rectTransform()->Stretch(8);
  check->raycastTarget = false;
  Text* t = CreateText("Label", root->transform(), label, fontSize, Color::White(), TextAnchor::MiddleLeft);
  t->rectTransform()->anchorMin = {0, 0};
  t->rectTransform()->anchorMax = {1, 1};
  // Leaves room for the 50-unit box: with a centred pivot, a width of 400 - 64 = 336 shifted right
  // by 32 spans 64 to 400, a gap of 14 after the box.
  t->rectTransform()->sizeDelta = {-64, 0};
  t->rectTransform()->anchoredPosition = {32, 0};
  auto* tg = root->gameObject()->AddComponent<Toggle>();
  tg->targetGraphic = box;
  // Toggle enables and disables only the check mark; the box stays visible and carries the tint.
  tg->graphic = check;
  return tg;
}

InputField* CreateInputField(const std::string& name, Transform* parent, const std::string& placeholder, int fontSize) {
  Image* bg = CreateImage(name, parent, Color::White());
  bg->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {480, 72});
  Text* ph = CreateText("Placeholder", bg->transform(), placeholder, fontSize, Color(0.5f, 0.5f, 0.5f, 1),
                        TextAnchor::MiddleLeft);
  ph->rectTransform()->Stretch(10);
  Text* t = CreateText("Text", bg->transform(), "", fontSize, Color::Black(), TextAnchor::MiddleLeft);
  t->rectTransform()->Stretch(10);
  // Typed text runs on in one line past the field's width instead of wrapping; the placeholder
  // keeps the wrapping default.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  auto* f = bg->gameObject()->AddComponent<InputField>();
  f->targetGraphic = bg;
  f->textComponent = t;
  f->placeholder = ph;
  return f;
}

Dropdown* CreateDropdown(const std::string& name, Transform* parent, std::vector<std::string> options, int fontSize) {
  Image* bg = CreateImage(name, parent, Color::White());
  bg->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {480, 72});
  Text* caption = CreateText("Label", bg->transform(), "", fontSize, Color::Black(), TextAnchor::MiddleLeft);
  caption->rectTransform()->Stretch(10);
  auto* d = bg->gameObject()->AddComponent<Dropdown>();
  d->targetGraphic = bg;
  d->captionText = caption;
  d->options = std::move(options);
  // Comes after captionText and options are set, since the caption was created empty and has to
  // show the current option.
  d->RefreshShownValue();
  return d;
}

}  // namespace eng::ui
