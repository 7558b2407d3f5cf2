// minimap_gps: the route to the cargo destination over the checkpoint graph, drawn on the minimap as
// one segment icon per pair of consecutive route checkpoints, and the destination icon. A route with
// no checkpoints or no path draws no segments and keeps the destination icon.
#pragma once

#include <vector>

#include "economy/minimap_checkpoints.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

class minimap;

class minimap_gps : public eng::Component {
 public:
  static inline const eng::Vec3 kNoTarget{1000000, 1000000, 1000000};

  eng::Handle<minimap> baseskript;
  std::vector<eng::Handle<minimap_checkpoints>> Points;
  eng::Handle<eng::GameObject> gpsway;          // template of one segment icon (inactive)
  eng::Handle<eng::GameObject> father_gpsway;  // parent of the segment icons
  eng::Vec3 iconsize{0.2f, 0.2f, 1};
  std::vector<eng::Handle<minimap_checkpoints>> arrpointofway;
  std::vector<eng::Handle<eng::GameObject>> arrgpsway;
  eng::Handle<eng::ui::RectTransform> pntTarget;  // destination icon
  eng::Vec3 targetrealpos = kNoTarget;

  void Start() override;
  void LateUpdate() override;

  void FindWay();
  void ClearWay();

 private:
  void CollectPoints();
  void MakeSegments();
};
