// minimap_points: fixed icons (stations, warehouses) at marked places and the player's icon, placed
// on the minimap's picture every frame. Each marked transform i gets an icon made from the template
// numbicon[i]; an inactive marked object (a warehouse hidden during an order) hides its icon.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

class minimap;

class minimap_points : public eng::Component {
 public:
  eng::Handle<minimap> baseskript;
  eng::Handle<eng::GameObject> father;
  std::vector<eng::Handle<eng::GameObject>> Icons;  // templates (inactive)
  std::vector<eng::Handle<eng::GameObject>> pos;    // marked places
  std::vector<int16_t> numbicon;                    // template per marked place
  std::vector<eng::Handle<eng::GameObject>> objicons;
  eng::Vec3 iconsize{1, 1, 1};
  eng::Handle<eng::ui::RectTransform> player_icon;
  eng::Handle<eng::GameObject> Cam;  // the chase camera: the player's heading

  void Start() override;
  void LateUpdate() override;
};
