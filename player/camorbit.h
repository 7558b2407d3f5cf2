// camorbit: the garage's orbit camera around the car on display. One finger drags the view, two fingers
// pinch the distance (the mouse wheel too), and after seven idle seconds the view turns slowly by itself.
// Touches and the wheel are ignored while a garage menu is open. Runs late, after the
// car's pose for the frame is final.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

class camorbit : public eng::Component {
 public:
  static constexpr float kWheelMetres = 0.5f;  // per notch of the wheel
  eng::Transform* target = nullptr;  // null: the camera object's parent
  float distance = 10;
  float MinDist = 3, MaxDist = 4.5f;
  float xSpeed = 250, ySpeed = 120;
  float yMinLimit = -20, yMaxLimit = 80;
  float speedPlavn = 1;
  float x = 0, y = 0, x2 = 0, y2 = 0;
  float magn = 0;       // last distance between two fingers, pixels
  float timemovex = 0;  // seconds left before the idle rotation resumes

  void Start() override;
  void LateUpdate() override;

 private:
  void IdleStep(float dt);
};
