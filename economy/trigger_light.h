// trigger_light: a pulsing zone marker: the material's colour keeps `Col` while its alpha runs up and
// down between 0 and 1 at `Speed` per second.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

class trigger_light : public eng::Component {
 public:
  eng::MaterialPtr Mat;
  eng::Color Col{1, 1, 1, 1};
  float Speed = 1;
  float updown = 1;
  float bright = 0;

  void Update() override;
};
