// TimeSpeedController: the game speed, 1/16 to 4 times, applied through the engine's time scale so the
// solver (which steps by scaled game time) slows, speeds up and stops with it. While `paused` (set by
// whatever stops the game, the pause menu) the time scale is 0.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/multicast.h"

class TimeSpeedController : public eng::Component {
 public:
  static inline TimeSpeedController* Instance = nullptr;
  static inline bool paused = false;
  static constexpr std::array<float, 7> kSpeeds = {0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

  // The player input's time-up and time-down events (the scene points them at control's); Start
  // subscribes to them.
  static inline eng::MulticastAction* timeUpEvent = nullptr;
  static inline eng::MulticastAction* timeDownEvent = nullptr;
  // Shows the speed text ("1/16" .. "1" .. "4"); empty when no label is assigned.
  std::function<void(const std::string&)> speedLabel;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnTimeUpClick();
  void OnTimeDownClick();
  int TimeSpeedNumber() const { return index_; }
  const std::array<float, 7>& TimeSpeedArray() const { return kSpeeds; }
  // The speed text as the label shows it: whole numbers ("4"), unit fractions ("1/16"), else two
  // decimals ("2.71").
  static std::string FormatSpeed(float speed);
  // The label: the chosen speed ("4"), and while the solver cannot keep up with it, the speed the car
  // really runs at after it ("4 (2.71)"); `realTimeShare` is the share of due time simulated.
  static std::string SpeedText(float speed, double realTimeShare);

 private:
  void Apply();
  int index_ = 4;
  int upId_ = -1, downId_ = -1;
};
