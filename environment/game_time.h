// GameTime: the level's clock. It sits on the object that carries the sun and moon discs and turns
// that object about its own x axis once per game day; between configured time-of-day states it blends
// light, fog and sky (a transition is looked for only while none runs, and once found blends on, past
// midnight if need be, until it completes). With a camera set, the clock follows `attachedTo` and the
// camera's background takes the sun's colour.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "environment/environment_state.h"

namespace eng {
class Camera;
}

class GameTime : public eng::Component {
 public:
  static constexpr float kSecond = 1, kMinute = 60, kHour = 3600, kDay = 86400;

  eng::Handle<eng::Camera> playerCamera;
  eng::Handle<eng::GameObject> attachedTo, sun, moon;
  std::vector<TimeOfDayTransition> timeOfDayTransitions;
  int InitialStateIndex = 0;
  float dayCycleInMinutes = 1;  // real minutes per game day
  float timeInHours = 12;       // start hour; then the current hour

  int GetSeconds() const { return static_cast<int>(_timeInSeconds); }
  int GetDaysPassed() const { return daysPassed; }
  const EnvironmentState& GetCurrentEnvironmentState() const { return _currentEnvironmentState; }
  // The transition being blended, or null.
  const TimeOfDayTransition* currentTransition() const {
    return _currentTransition >= 0 ? &timeOfDayTransitions[_currentTransition] : nullptr;
  }

  void Start() override;
  void Update() override;

  float _timeInSeconds = 0;  // since midnight, 0..86400
  int daysPassed = 0;

 private:
  EnvironmentTargets Targets() const;
  void Apply(const EnvironmentState& s);

  eng::Light* sunLight_ = nullptr;
  int _currentTransition = -1;  // index into timeOfDayTransitions, -1: none running
  EnvironmentState _sourceEnvironmentState, _currentEnvironmentState;
  bool hasCurrent_ = false;
};
