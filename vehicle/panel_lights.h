// PanelLights: the in-car dashboard. Indicator lamps are objects shown while their state is on (touched
// only when a state changes); the speedometer, tachometer and fuel needles turn every update about
// their local y axis from their start rotation.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

class PanelLights : public eng::Component {
 public:
  enum Indicator { TurnLeft, TurnRight, SvetGabarit, SvetBlizh, SvetDaln, Handbrake, CheckEngine, EndBenzin, kCount };

  bool turnLeft = false, turnRight = false, svetGabarit = false, svetBlizh = false, svetDaln = false, handbrake = false,
       checkEngine = false, endBenzin = false;
  std::array<bool, kCount> last{true, true, true, true, true, true, true, true};
  std::array<std::vector<eng::Handle<eng::GameObject>>, kCount> indicatorObjects;

  float speedValue = 0;  // km/h
  float tahomValue = 0;  // rpm
  float fuelValue = 0;   // 0..70

  struct Needle {
    eng::Handle<eng::GameObject> object;
    float startAngle = 0;           // degrees
    float multiplier = 1;           // degrees per unit of the input
    eng::Vec3 startEuler{0, 0, 0};  // local rotation at Init, degrees
  };
  Needle speedNeedle, tahomNeedle, fuelNeedle;

  // Registers with the engine and the lamps of this car and remembers the needles' start rotations.
  void Init();
  // Files an indicator object under a type word; others go to the marker list with a red line.
  void AddDashboardIndicatorObject(eng::GameObject* object, const std::string& type, const std::string& info);
  void SetNeedle(Needle& n, eng::GameObject* object, float startAngle, float multiplier);
  void UpdatePanelLights();
  // Start of a car load: lists emptied, states off, every "...Last" true.
  void Reset();

  bool& State(Indicator i);
};
