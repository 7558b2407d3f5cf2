/*
 * Turns a cell index into a position and a button count into a height, and clones a template into
 * its cell. AddButton places through ButtonPosition but does not resize the content, so the caller
 * has to apply ContentHeight with the same Grid.
 */
#include "ui/mod_list_grid.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace modlist {

// Three columns of 520 start at 260 * -2 = -520, so cells 0, 1 and 2 sit at -520, 0 and 520.
// columnCount is a divisor and must not be 0.
eng::Vec2 ButtonPosition(const Grid& g, int i) {
  const int w = static_cast<int>(g.buttonWidth);
  const float x = static_cast<float>((w / 2) * (1 - g.columnCount) + w * (i % g.columnCount));
  const float y = -(static_cast<float>(i / g.columnCount) + 0.5f) * g.buttonHeight;
  return {x, y};
}

// Rounds up to whole rows: 5 buttons in two columns give 4 / 2 + 1 = 3.
float ContentHeight(const Grid& g, int count) {
  return g.buttonHeight * static_cast<float>((count - 1) / g.columnCount + 1);
}

eng::GameObject* AddButton(eng::GameObject* prefab, eng::Transform* content, const Grid& g, int i,
                           const std::string& name, const eng::TexturePtr& preview, const std::string& title,
                           std::function<void()> onClick) {
  if (!prefab || !content) return nullptr;
  eng::GameObject* b = prefab->world()->Instantiate(prefab, content);
  b->SetName(name);
  b->SetActive(true);
  if (auto* r = b->GetComponent<eng::ui::RectTransform>())
    r->Place({0.5f, 1}, ButtonPosition(g, i), {g.buttonWidth, g.buttonHeight}, {0.5f, 0.5f});
  if (eng::Transform* img = b->transform()->Find("CarModeImage"))
    if (auto* raw = img->gameObject()->GetComponent<eng::ui::RawImage>()) raw->texture = preview;
  if (eng::Transform* text = b->transform()->Find("CarModeText"))
    if (auto* t = text->gameObject()->GetComponent<eng::ui::Text>()) t->text = title;
  if (auto* button = b->GetComponent<eng::ui::Button>(); button && onClick)
    button->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace modlist
