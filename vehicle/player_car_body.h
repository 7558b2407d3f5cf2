// PlayerCarBody: how the soft-body car is seen by triggers, sensors and traffic. The frame never goes
// through the rigid-body physics, so this object (tagged "Player") carries a kinematic body with a box
// that follows the frame every frame: oriented like the frame's centre/front/up vertices and sized to
// the frame's extent in that orientation. Its realspeed is fed from the engine's speed. While no car is
// loaded the box is off.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class SoftBodyEngine;

class PlayerCarBody : public eng::Component {
 public:
  SoftBodyEngine* engine = nullptr;  // speed source; null: speed 0
  float padding = 0.05f;             // metres added around the frame on every side

  void Awake() override;
  void LateUpdate() override;

 private:
  eng::Vec3 lastSize_{0, 0, 0};
};
