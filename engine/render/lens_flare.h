// Lens flares: additive sprites drawn where a light stands on screen. A Flare is the look (a texture
// and its elements along the line from the light to the screen centre); LensFlare is a component that
// shows one at its object's position (lamps), and Light::flare shows one for the sun. `brightness`
// scales the size and the intensity; 0 hides the flare. Sun flares are hidden by scene geometry
// (depth test at the far plane); lamp flares are not occluded.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace eng {

struct FlareElement {
  float position = 0;  // 0 at the light, 1 at the screen centre, beyond 1 past it
  float size = 0.25f;  // fraction of the view height at brightness 1
  Color color = Color::White();
};

struct Flare {
  Flare() : elements(1) {}
  std::string name;
  TexturePtr texture;  // null: a soft round spot
  std::vector<FlareElement> elements;  // one centred spot by default
};
using FlarePtr = std::shared_ptr<Flare>;

class LensFlare : public Component {
 public:
  FlarePtr flare;  // null: the default one-element flare
  float brightness = 1.0f;
  Color color = Color::White();
  // A directional flare sits at infinity against the object's forward axis, like the sun's.
  bool directional = false;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
