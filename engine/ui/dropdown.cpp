/*
 * Drives an option picker whose popup is built on opening and destroyed on closing. Show measures
 * the dropdown on screen, then creates a blocker and a scrolling list of buttons under the root
 * canvas. Item clicks go through SetValue and then Hide, and a blocker click goes straight to
 * Hide. The list handle doubles as the open or closed state.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"

namespace eng::ui {

void Dropdown::SetValueWithoutNotify(int v) {
  // Empty options give 0; otherwise the index is clamped, so with 5 options a request for 9 stores
  // 4.
  value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  const int old = value_;
  SetValueWithoutNotify(v);
  // Compares the clamped value, so asking for 9 when 4 is already the last and current index
  // raises no event.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  captionText->text = (value_ >= 0 && value_ < static_cast<int>(options.size())) ? options[value_] : "";
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!interactable) return;
  if (isExpanded())
    Hide();
  else
    Show();
}

std::vector<GameObject*> Dropdown::items() const {
  std::vector<GameObject*> out;
  for (const auto& h : items_)
    if (h) out.push_back(h.get());
  return out;
}

void Dropdown::Show() {
  if (isExpanded() || options.empty()) return;
  auto* self = gameObject()->GetComponent<RectTransform>();
  Canvas* canvas = self ? self->rootCanvas() : nullptr;
  // Without a RectTransform or a root canvas there is nowhere to put the list, and the dropdown
  // stays closed.
  if (!canvas) return;
  Transform* root = canvas->transform();

  // The list lives in the root canvas (pixels), so it is sized from the dropdown's screen rectangle.
  Vec2 c[4];
  self->GetScreenCorners(c);
  const float x = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
  // y runs upwards, so this minimum is the dropdown's lower edge on screen.
  const float top = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  const float w = std::max({c[0].x, c[1].x, c[2].x, c[3].x}) - x;
  const float itemH = std::max({c[0].y, c[1].y, c[2].y, c[3].y}) - top;
  // Screen pixels per local unit: a 40-unit dropdown shown 60 pixels high gives 1.5, and a 32-unit
  // caption then becomes a 48-pixel font.
  const float scale = self->rect().height > 0 ? itemH / self->rect().height : 1.0f;
  const int fontPx = std::max(1, static_cast<int>(std::lround((captionText ? captionText->fontSize : 32) * scale)));
  const int shown = std::min(static_cast<int>(options.size()), std::max(1, maxVisibleItems));
  const float listH = itemH * static_cast<float>(shown);
  const bool below = top - listH >= 0;

  // Created before the list, so as an earlier sibling it is drawn under it and hit tested after
  // it.
  Image* blocker = CreateImage("Blocker", root, Color::Clear());
  auto* blockButton = blocker->gameObject()->AddComponent<Button>();
  Handle<Dropdown> me(this);
  // The listener holds a handle and tests it, as the dropdown may be gone when the click arrives.
  blockButton->onClick.AddListener([me] {
    if (me) me->Hide();
  });
  blocker_ = blocker->gameObject();

  ScrollRect* list = CreateScrollView("Dropdown List", root, Color(0.95f, 0.95f, 0.95f, 1));
  RectTransform* lr = list->gameObject()->GetComponent<RectTransform>();
  // The y given is the list's top edge. With top 200, itemH 50 and 6 rows, listH is 300 and
  // doesn't fit below, so the edge goes to 550 and the list spans 250 to 550, just above the
  // dropdown.
  lr->Place({0, 0}, {x, below ? top : top + itemH + listH}, {w, listH}, {0, 1});
  list->content->sizeDelta = {0, itemH * static_cast<float>(options.size())};
  list_ = list->gameObject();
  items_.clear();
  for (size_t i = 0; i < options.size(); ++i) {
    Button* item = CreateButton("Item " + std::to_string(i) + ": " + options[i], list->content->transform(), options[i], fontPx);
    RectTransform* ir = item->gameObject()->GetComponent<RectTransform>();
    ir->anchorMin = {0, 1};
    ir->anchorMax = {1, 1};
    ir->pivot = {0.5f, 1};
    // Items hang from the content's top edge, so with itemH 50 item 2 sits at -100.
    ir->anchoredPosition = {0, -itemH * static_cast<float>(i)};
    ir->sizeDelta = {0, itemH};
    auto* img = item->gameObject()->GetComponent<Image>();
    img->color = static_cast<int>(i) == value_ ? Color(0.75f, 0.85f, 1, 1) : Color(0.95f, 0.95f, 0.95f, 1);
    if (auto* label = item->transform()->Find("Text")) {
      Text* t = label->gameObject()->GetComponent<Text>();
      t->color = Color::Black();
      t->alignment = TextAnchor::MiddleLeft;
      t->rectTransform()->Stretch(10 * scale);
    }
    const int index = static_cast<int>(i);
    item->onClick.AddListener([me, index] {
      if (!me) return;
      me->SetValue(index);
      me->Hide();
    });
    items_.push_back(item->gameObject());
  }
}

void Dropdown::Hide() {
  for (Handle<GameObject>* h : {&list_, &blocker_})
    if (GameObject* go = h->get()) {
      // Deactivated first, which already takes it out of the canvas walk whenever the destruction
      // completes.
      go->SetActive(false);
      go->world()->Destroy(go);
    }
  list_.reset();
  blocker_.reset();
  items_.clear();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  captionText = Remap(captionText, map);
  // Reset, not hidden: a handle carried over from the source would refer to the source's open
  // list, and Hide would destroy that.
  list_.reset();
  blocker_.reset();
  items_.clear();
}

}  // namespace eng::ui
