// The on-screen dashboard of the map level: tachometer, speedometer, fuel gauge and gear window between
// the thumb clusters. The tachometer's and speedometer's scales follow the car under control: when it
// reports other limits (a new car, another gearbox) the dial faces and numbers are drawn again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "ui/dial_scale.h"

class UIPriborka;

namespace app {

// One dial whose face and numbers can be redrawn for a new scale.
struct ScaledDial {
  eng::Handle<eng::ui::RawImage> face;
  eng::Handle<eng::GameObject> numbers;  // the numbers' container, rebuilt with the scale
  float diameter = 0;
};

class DashboardScales : public eng::Component {
 public:
  static constexpr float kStartDeg = 210, kSweepDeg = 240;  // both dials, zero at the lower left
  eng::Handle<UIPriborka> dash;
  ScaledDial tahom, speed;

  // Scale the dials for these car values (InstrumentValues' meaning); nothing happens when unchanged.
  void Apply(float topSpeed, float revLimit, float redlineRpm);
  void Update() override;

  const DialScale& speedScale() const { return speedScale_; }
  const DialScale& tahomScale() const { return tahomScale_; }

 private:
  bool applied_ = false;
  float top_ = 0, rev_ = 0, red_ = 0;
  DialScale speedScale_, tahomScale_;
};

// Builds the dashboard on `safe` with its components on `host`.
void BuildDashboard(eng::GameObject* host, eng::Transform* safe);

}  // namespace app
