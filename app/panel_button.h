// The buttons of the garage's mods panel and its folder chooser: a tinted rectangle with a centred
// label, placed at an anchor of its parent, calling `action` when clicked.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"

namespace app {

inline const eng::Color kPanelButtonColor(0.13f, 0.15f, 0.2f, 0.92f);

inline eng::ui::Button* PanelButton(const std::string& name, eng::Transform* parent, const std::string& label,
                                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, eng::Vec2 pivot,
                                    std::function<void()> action, int fontSize = 40) {
  eng::ui::Button* b = eng::ui::CreateButton(name, parent, label, fontSize);
  b->gameObject()->GetComponent<eng::ui::RectTransform>()->Place(anchor, pos, size, pivot);
  if (auto* img = b->gameObject()->GetComponent<eng::ui::Image>()) img->color = kPanelButtonColor;
  b->onClick.AddListener(std::move(action));
  return b;
}

}  // namespace app
