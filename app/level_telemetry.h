// Publishes the map level's figures to the telemetry writer every frame (when telemetry is on):
// load state, the car's centre, spread and health, and the camera mode.
#pragma once

#include "engine/core/component.h"

// The player's car's speed along its heading in km/h (0 while no car is loaded): what scripted
// cruise holds.
double PlayerCarSpeedKmh();

class LevelTelemetry : public eng::Component {
 public:
  void LateUpdate() override;

 private:
  long lastSteps_ = 0;
};
