// AutopilotMenuController: the pause menu's autopilot panel (state 7) over the player's autopilot:
// four mode buttons (the selected one tinted green), steering and throttle sliders for the Fixed mode
// with a reset, the speed limiter's km/h field, the target slot's drop-down and the current slot's
// number. Every control writes the autopilot at once; UpdateMenus shows its state when the panel opens.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng::ui {
class Dropdown;
class InputField;
class Graphic;
class Slider;
class Text;
}  // namespace eng::ui

class AutopilotMenuController : public eng::Component {
 public:
  eng::Handle<eng::ui::Graphic> modeButtons[4];  // Off, Fixed, Chase, Escape
  eng::Handle<eng::ui::Slider> steerSlider, throttleSlider;  // -1..1
  eng::Handle<eng::ui::InputField> SpeedLimitInputField;
  eng::Handle<eng::ui::Dropdown> targetDropdown;
  eng::Handle<eng::ui::Text> currentCarText;

  void UpdateMenus();
  void SetMode(int mode);
  void OnSteerChanged(float v);
  void OnThrottleChanged(float v);
  void ResetSliders();
  // A number sets the limit (0 or empty: none); anything else is logged and ignored.
  void OnSpeedLimitChanged(const std::string& text);
  void OnTargetChanged(int slot);

 private:
  void TintModes();
};
