// The car's health on screen, beside the dashboard's fuel dial: "Health 87", red below 30.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

class HealthLabel : public eng::Component {
 public:
  eng::Handle<eng::ui::Text> label;
  void Update() override;

 private:
  std::string shown_;
};

// Adds the label over the fuel dial of the level's dashboard (or at the bottom centre of `fallback`).
void AddHealthLabel(eng::World& w, eng::Transform* fallback);
