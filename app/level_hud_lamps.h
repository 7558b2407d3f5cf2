// Lamps on the driving buttons that switch something on the car: the lights button glows with the
// headlight mode (marker, low beam, high beam), the turn-signal and hazard buttons blink with the car's
// signal lamps, the engine button glows while the engine runs and the handbrake button while it holds.
// The lamps read the state the car under control reports (InstrumentValues), so they show what the car
// did with a press, not the press itself. A lamp is a picture over its pad; the pad's own press tint is
// left to the input hub.
#pragma once

#include <array>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

class control;

namespace app {

struct SwitchState {
  int headlightMode = 0;  // 0 off .. 3 high beam
  int turnSignal = 0;     // 0 off, 1 left, 2 right, 3 hazard
  bool signalLit = false;
  bool engineOn = false;
  bool handbrake = false;

  static SwitchState OfCarUnderControl();
};

class HudLamps : public eng::Component {
 public:
  enum Lamp { Lights, TurnLeft, TurnRight, Hazard, Engine, Handbrake, kCount };
  std::array<eng::Handle<eng::ui::RawImage>, kCount> lamps;

  // A lamp's colour for a state; alpha 0 is dark.
  static eng::Color LampColor(Lamp lamp, const SwitchState& s);
  void LateUpdate() override;
};

// Puts a lamp over each switch button of `c` and the component that lights them on `host`.
HudLamps* AddHudLamps(eng::GameObject* host, control* c);

}  // namespace app
