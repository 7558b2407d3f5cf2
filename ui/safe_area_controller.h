// SafeAreaController: keeps its panel inside the screen's safe area at a layout height of 1080 units.
// The panel is anchored at the canvas's bottom-left corner, placed at the safe area's corner (pixels),
// uniformly scaled by safe height / 1080 and sized to fill the safe area in those units. It refits when
// the resolution, the safe area or the orientation changes (a resized window too).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

class SafeAreaController : public eng::Component {
 public:
  static constexpr float kReferenceHeight = 1080.0f;

  eng::ui::RectTransform* _safeAreaRectTransform = nullptr;  // null: this object's rectangle

  void Start() override { Refresh(); }
  void Update() override;
  // Fits the panel to the current safe area.
  void Refresh();
  void OnCloned(const eng::CloneMap& map) override;

 private:
  eng::ui::ScreenOrientation lastOrientation = eng::ui::ScreenOrientation::LandscapeLeft;
  eng::Vec2 lastResolution{0, 0};
  eng::ui::Rect lastSafeArea;
};
