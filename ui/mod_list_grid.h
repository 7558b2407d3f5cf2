// The grid the car and map mods lists share: `columnCount` columns of buttonWidth x buttonHeight cells
// centred on the content's top edge, row after row downwards (integer arithmetic, so two columns of
// 520 sit at -260 and +260). One button per mod is made from a template with the children
// "CarModeImage" (its preview) and "CarModeText" (its title).
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace modlist {

struct Grid {
  int columnCount = 2;
  float buttonWidth = 520, buttonHeight = 350;
};

// Centre of cell i relative to the content's top centre.
eng::Vec2 ButtonPosition(const Grid& g, int i);
// Height that holds `count` buttons (a single row when the list is empty).
float ContentHeight(const Grid& g, int count);
// An active copy of `prefab` under `content` at cell i, named `name`, showing `preview` and `title`,
// calling `onClick` when clicked; null without a template or content.
eng::GameObject* AddButton(eng::GameObject* prefab, eng::Transform* content, const Grid& g, int i,
                           const std::string& name, const eng::TexturePtr& preview, const std::string& title,
                           std::function<void()> onClick);

}  // namespace modlist
