/*
 * Each builder creates an object under the given parent, places it and returns the raw pointer for
 * further changes. Picture goes through Rect, while Label starts from the engine's text builder.
 */
#include "app/level_ui_widgets.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"

namespace app::level_ui {

eng::ui::RectTransform* Rect(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                             eng::Vec2 size, eng::Vec2 pivot) {
  eng::ui::RectTransform* r = eng::ui::CreateRect(name, parent);
  r->Place(anchor, pos, size, pivot);
  return r;
}

eng::ui::RawImage* Picture(const std::string& name, eng::Transform* parent, eng::TexturePtr tex, eng::Vec2 anchor,
                           eng::Vec2 pos, eng::Vec2 size, eng::Vec2 pivot, eng::Color color) {
  eng::ui::RawImage* img = Rect(name, parent, anchor, pos, size, pivot)->gameObject()->AddComponent<eng::ui::RawImage>();
  img->texture = std::move(tex);
  img->color = color;
  // Left on, a picture lying over a button could take the touch meant for it.
  img->raycastTarget = false;
  return img;
}

eng::ui::Text* Label(const std::string& name, eng::Transform* parent, const std::string& s, int fontSize,
                     eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, eng::Color color, eng::ui::TextAnchor align) {
  eng::ui::Text* t = eng::ui::CreateText(name, parent, s, fontSize, color, align);
  // With the pivot in the middle, the 180 wide speed label at x 240 spans 150 to 330, exactly
  // between the two time buttons.
  t->rectTransform()->Place(anchor, pos, size, {0.5f, 0.5f});
  t->horizontalOverflow = eng::ui::HorizontalWrapMode::Overflow;
  return t;
}

}  // namespace app::level_ui
