// Light: the scene's directional sun, and spot lights (per-pixel, a few nearest the camera). It shines along its transform's forward axis; the renderer uses
// the first enabled one (one sun is all the game needs). A light with a flare draws it where the sun
// stands on screen.
#pragma once

#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/lens_flare.h"

namespace eng {

class World;

enum class LightType { Directional, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  bool shadows = true;  // casts the sun's shadow map when the quality preset has shadows
  // Spot lights (headlights, lamps): reach in metres and full cone angle in degrees.
  float range = 30.0f;
  float spotAngle = 50.0f;
  FlarePtr flare;  // null: no sun flare

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Unit vector the light travels along (the transform's forward).
  Vec3 direction() const;
  // The light the renderer uses as the sun: the first enabled directional light, or null.
  static Light* sun();
  // The first `max` enabled spot lights of `world`, nearest to `point` first.
  static int Spots(const World* world, const Vec3& point, Light** out, int max);
};

}  // namespace eng
