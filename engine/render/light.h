// Light: the scene's directional sun. It shines along its transform's forward axis; the renderer uses
// the first enabled one (one sun is all the game needs). A light with a flare draws it where the sun
// stands on screen.
#pragma once

#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/lens_flare.h"

namespace eng {

enum class LightType { Directional };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  bool shadows = true;  // casts the sun's shadow map when the quality preset has shadows
  FlarePtr flare;  // null: no sun flare

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Unit vector the light travels along (the transform's forward).
  Vec3 direction() const;
  // The light the renderer uses: the first enabled light, or null.
  static Light* sun();
};

}  // namespace eng
