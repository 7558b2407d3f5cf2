// bot_wheels: one wheel of a bot. Passes the engine's torques and steering to its wheel collider and
// poses the visible wheel: spin from the wheel's rpm, steering about the up axis, and the suspension
// from the ground contact.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/wheel_collider.h"

class bot_engine;

class bot_wheels : public eng::Component {
 public:
  eng::Handle<eng::WheelCollider> wheelcol;
  eng::Handle<eng::GameObject> wheeltrans;  // the visible wheel
  bool privod = false;     // driven
  bool tormoz = true;      // braked
  bool povorot = false;    // steered
  bool rightleft = false;  // spins the other way
  float startX = 0, startY = 0, startZ = 0;  // visible wheel's base Euler angles
  float rot = 0;                             // spin angle, degrees
  eng::Vec3 wheelStartPos{0, 0, 0};          // visible wheel's local position at start

  void Start() override;
  void Update() override;
  void OnCloned(const eng::CloneMap& map) override;

 private:
  bot_engine* engine_ = nullptr;
};
