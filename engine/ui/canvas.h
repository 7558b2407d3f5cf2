// Canvas: the root of a UI tree. A root canvas covers the screen in pixels (origin bottom left, y up);
// its children lay out inside it with RectTransforms (the game's SafeAreaController scales a panel to a
// 1080-unit height inside the safe area). Each frame the canvas flattens its active tree into draw order
// (depth first, later siblings on top); drawing walks that order forwards, hit testing backwards.
// Root canvases draw in ascending sortingOrder.
//
// The renderer fetches the frame's UI with Canvas::CollectDrawList() after the 3D cameras.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw2d.h"
#include "engine/ui/graphic.h"

namespace eng {
class World;
}

namespace eng::ui {

class RectTransform;

class Canvas : public Component {
 public:
  int sortingOrder = 0;

  void Awake() override;
  void OnDestroy() override;

  // Screen size in pixels the canvas covers (the input's screen size).
  Vec2 screenSize() const;

  struct Node {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // the object's first active graphic, if any
    DrawContext ctx;
  };
  // The active tree in draw order, with each object's matrix, rectangle and clip.
  std::vector<Node> BuildNodes() const;
  void Populate(DrawList2D& out) const;
  // Topmost raycast-target graphic under a screen point in this canvas, or null.
  GameObject* Raycast(Vec2 screen) const;

  // Active root canvases of a world, lowest sorting order first.
  static std::vector<Canvas*> RootCanvases(World& world);
  // Topmost raycast target under a screen point over all root canvases.
  static GameObject* RaycastAll(World& world, Vec2 screen);
  // The UI of the current world for this frame, in window pixels; valid until the next call.
  static const DrawList2D& CollectDrawList();
  static void Populate(World& world, DrawList2D& out);
  // Frees the last draw list and the default font's atlas (call before the render device is torn down).
  static void ReleaseResources();
};

}  // namespace eng::ui
