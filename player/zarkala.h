// zarkala: a car mirror's camera. It renders on request into its target texture, which the mirror
// surface of the car model shows. With mirrors on it renders once before the first car is ready and
// then only in frames where the player sits in the cabin view and the mirror lies in the main camera's
// view; with mirrors off it fills its texture with grey once and never renders. Mirror views render
// without shadows and with a coarse level of detail.
#pragma once

#include "engine/core/component.h"

namespace eng {
class Camera;
}

class zarkala : public eng::Component {
 public:
  eng::Camera* thiscam = nullptr;
  bool _isFirstRender = true;
  int renderFrameNumber = 0;  // scene: no render before frame 2 * (this + 1)
  // Remembered around a mirror render.
  int shadowQuality = 0;
  float lodBias = 1;
  int renders = 0;  // renders since start

  void Start() override;
  void LateUpdate() override;

  // Whether the cabin view shows the mirror this frame (view mode, main camera, frame number).
  bool VisibleThisFrame() const;
  void RenderMirror();
  // The target texture in mid grey (mirrors off).
  void FillGrey();
};
