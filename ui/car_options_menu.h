// CarOptionsMenu: the pause menu's car options panel: five buttons that set the current car's fuel to
// empty, a quarter, half, three quarters or a full tank.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng::ui {
class Button;
}

class CarOptionsMenu : public eng::Component {
 public:
  static constexpr float kLevels[5] = {0, 0.25f, 0.5f, 0.75f, 1};

  eng::Handle<eng::ui::Button> _fuelLevel0, _fuelLevel14, _fuelLevel12, _fuelLevel34, _fuelLevel1;

  // Fuel = value x tank size on the solver driver's engine; nothing without a loaded car.
  static void SetFuelLevel(float value);
  void Start() override;
};
