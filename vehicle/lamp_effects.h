// Components of the effects the car loader places on the body: the lamp flare brightness (`lightsSkr`,
// on every lamp made from the lamp template) and the exhaust smoke (`glushit`, on every exhaust).
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class LensFlare;
class ParticleSystem;
class Transform;
}  // namespace eng
class SoftBodyEngine;

// Flare brightness = size / distance to the main camera, times how squarely the lamp faces it.
class lightsSkr : public eng::Component {
 public:
  float size = 1;
  eng::Transform* mainCamera = nullptr;  // found at start (tag "MainCamera")
  eng::LensFlare* flare = nullptr;       // the object's own

  void Start() override;
  void Update() override;
  // Brightness for a lamp at `lampPos` facing `lampForward`, seen from `cameraPos`.
  static float Brightness(float size, const eng::Vec3& lampPos, const eng::Vec3& lampForward,
                          const eng::Vec3& cameraPos);
};

// Exhaust smoke following the engine: bigger and faster with engine speed, fading out with road speed.
class glushit : public eng::Component {
 public:
  SoftBodyEngine* SKRengine = nullptr;
  eng::ParticleSystem* SKRparticlesystem = nullptr;
  eng::Color startColor;

  void Start() override;
  void Update() override;
};
