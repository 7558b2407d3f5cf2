/*
 * Connects the panel's widgets to the static Autopilot settings in both directions. Handlers write
 * a setting straight away, and UpdateMenus copies the settings back silently, so a refresh does
 * not trigger the handlers. Widgets that are not assigned are skipped.
 */
#include "ui/autopilot_menu_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "player/autopilot.h"
#include "player/control.h"
#include "ui/languages.h"

void AutopilotMenuController::TintModes() {
  const int selected = static_cast<int>(Autopilot::mode);
  // The button index is the mode's number, so the array must keep the order of Autopilot::Mode.
  for (int i = 0; i < 4; ++i)
    if (modeButtons[i]) modeButtons[i]->color = i == selected ? eng::Color(0, 1, 0, 1) : eng::Color::White();
}

void AutopilotMenuController::UpdateMenus() {
  TintModes();
  if (steerSlider) steerSlider->SetValueWithoutNotify(Autopilot::fixedSteer);
  if (throttleSlider) throttleSlider->SetValueWithoutNotify(Autopilot::fixedThrottle);
  // The fraction is cut off for display, so 50.7 shows as 50; no limit shows as an empty field.
  if (SpeedLimitInputField)
    SpeedLimitInputField->SetTextWithoutNotify(Autopilot::speedLimitKmh > 0 ? std::to_string(static_cast<int>(Autopilot::speedLimitKmh)) : "");
  if (targetDropdown) {
    targetDropdown->options.clear();
    for (size_t i = 0; i < control::carsIDList.size(); ++i) targetDropdown->options.push_back(std::to_string(i));
    // With no cars, a single "0" entry keeps the list from being empty.
    if (targetDropdown->options.empty()) targetDropdown->options.push_back("0");
    targetDropdown->SetValueWithoutNotify(Autopilot::targetSlot);
  }
  if (currentCarText) currentCarText->text = languages::textstr()[81] + " = " + std::to_string(control::currentCarNumber);
}

void AutopilotMenuController::SetMode(int mode) {
  if (mode < 0 || mode > 3) return;
  Autopilot::mode = static_cast<Autopilot::Mode>(mode);
  TintModes();
}

void AutopilotMenuController::OnSteerChanged(float v) { Autopilot::fixedSteer = v; }
void AutopilotMenuController::OnThrottleChanged(float v) { Autopilot::fixedThrottle = v; }

void AutopilotMenuController::ResetSliders() {
  // Written directly, because the silent slider updates below do not report the change.
  Autopilot::fixedSteer = Autopilot::fixedThrottle = 0;
  if (steerSlider) steerSlider->SetValueWithoutNotify(0);
  if (throttleSlider) throttleSlider->SetValueWithoutNotify(0);
}

void AutopilotMenuController::OnSpeedLimitChanged(const std::string& text) {
  // Handled before parsing, so clearing the field removes the limit instead of logging a warning.
  if (text.empty()) {
    Autopilot::speedLimitKmh = 0;
    return;
  }
  float v = 0;
  if (!eng::ParseFloat(text, v)) {
    eng::Log::Warning("SpeedLimitInputField is not a number!");
    return;
  }
  Autopilot::speedLimitKmh = v;
}

void AutopilotMenuController::OnTargetChanged(int slot) { Autopilot::targetSlot = slot; }
