// UIPriborka: the on-screen dashboard. The car's engine writes the four statics every step (as
// InstrumentValues, which the vehicle code owns; the names here refer to the same values); each frame
// the needles turn about the screen axis from their zero angles by a fixed number of degrees per unit,
// and the labels show the integer parts. The component must sit outside `root`, since hiding `root`
// while the pause menu is open must not stop the component that shows it again.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "vehicle/instrument_values.h"

class UIPriborka : public eng::Component {
 public:
  // The engine's instrument values under the dashboard's names: one storage, written by the car.
  static inline float& SpeedValue = InstrumentValues::SpeedValue;  // km/h (the needle shows its magnitude)
  static inline float& TahomValue = InstrumentValues::TahomValue;  // engine speed, revolutions a minute
  static inline float& FuelValue = InstrumentValues::FuelValue;    // tank fill, 0..1
  static inline int& gear = InstrumentValues::gear;                // 0 reverse, 1 neutral, 2.. forward gears 1..

  // Scene values.
  eng::Handle<eng::GameObject> root;
  eng::Handle<eng::ui::RawImage> TahomStrelImage, SpeedStrelImage, FuelStrelImage;
  eng::Handle<eng::ui::Text> TahomText, SpeedText, GearText;
  float StartTahomStrelPosition = 0, StartSpeedStrelPosition = 0, StartFuelStrelPosition = 0;  // degrees
  float MnozhTahomStrel = 0, MnozhSpeedStrel = 0, MnozhFuelStrel = 0;  // degrees per unit
  // Where the tachometer's and speedometer's needles stop, like at the peg past a scale's end (the labels
  // still show the value); infinity: nowhere.
  float TahomStrelStop = INFINITY, SpeedStrelStop = INFINITY;
  // Hides `root` while it returns true (the cabin view, where the car's own dashboard shows the gauges).
  std::function<bool()> hiddenByView;

  void Update() override;

  // "R", "N" or the forward gear's number.
  static std::string GearLetter(int gear);
  // Integer part as text; a non-finite value reads as 0.
  static std::string IntegerText(float v);
};
