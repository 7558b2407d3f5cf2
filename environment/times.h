// Times: the simple hour clock. One game hour lasts 60 / Speed real seconds; the sun steps to a new
// height each whole hour, fades in during hour 4 and out during hour 19, and hides at night, while the
// sky's "_Blend" moves between day (0) and night (1) around dawn and dusk.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

class Times : public eng::Component {
 public:
  int H = 12;      // hour, 0..23
  float S = 0;     // minutes of the current hour
  float Speed = 1;
  eng::MaterialPtr skymat;             // the blended skybox material
  eng::Handle<eng::GameObject> sun;    // the sun, with its light

  // The sun's angle above the horizon about x for an hour of daylight, and whether it shows at all.
  static bool SunShown(int hour) { return hour >= 4 && hour <= 19; }
  static float SunAngle(int hour);
  // Sky "_Blend" at H:S (1 night, 0 day).
  static float SkyBlend(int hour, float minutes);

  void Update() override;
};
