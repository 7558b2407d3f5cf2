// StreetLamps: a map's street lamps, lit while the sun is low. Every head carries a spot light that
// shines down onto the road round its post (switched off by day, so it costs nothing then); the heads'
// material glows while they are lit and is lit like any surface otherwise. The lamps take the sun's
// intensity as the sign of night, so they follow whatever turns the sun (a day cycle, a fixed sky).
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace eng {
class Light;
}

class StreetLamps : public eng::Component {
 public:
  float litBelowSunIntensity = 0.35f;  // lit while the sun is dimmer than this (or absent)
  eng::Color color = eng::Color(1, 0.8f, 0.55f, 1);
  float intensity = 2.2f;
  float range = 18;       // metres
  float spotAngle = 140;  // degrees, full cone
  eng::MaterialPtr headMaterial;  // null: none to light

  // A lamp whose head is at `head` (world position); its light is a child of this object.
  void AddLamp(const eng::Vec3& head);
  bool lit() const { return lit_ == 1; }
  int lampCount() const { return static_cast<int>(lights_.size()); }

  void Update() override;

 private:
  void Switch(bool on);

  std::vector<eng::Light*> lights_;
  int lit_ = -1;  // -1: not switched yet
};
