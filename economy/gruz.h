// Gruz: holds a cargo body's mass at `massgruz` every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

class Gruz : public eng::Component {
 public:
  eng::Handle<eng::Rigidbody> pointgruz;
  float massgruz = 100;  // kg

  void Update() override {
    if (pointgruz && pointgruz->mass() != massgruz) pointgruz->SetMass(massgruz);
  }
};
