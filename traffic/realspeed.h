// realspeed: a car's speedometer in the game's speed unit (metres per second times 4.1). A car with a
// rigid body measures it every physics step along its forward axis; the soft-body car, which has no
// rigid body of its own, is fed from its engine's speed through Feed().
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Rigidbody;
}

class realspeed : public eng::Component {
 public:
  static constexpr float kUnitPerMetrePerSecond = 4.1f;

  float Speed = 0;     // signed, along the car's forward axis
  float SpeedAbs = 0;
  int spe = 0;         // Speed rounded, halves to even

  void FixedUpdate() override;
  void Update() override;
  // Sets the speed from metres per second (the soft-body car).
  void Feed(float metresPerSecond);

 private:
  bool fed_ = false;
  eng::Handle<const eng::Rigidbody> body_;
};
