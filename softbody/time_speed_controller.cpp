#include "softbody/time_speed_controller.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

void TimeSpeedController::Start() {
  if (Instance && Instance != this) {
    if (auto* w = gameObject() ? gameObject()->world() : nullptr) w->Destroy(this);
    return;
  }
  Instance = this;
  Apply();
}

void TimeSpeedController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TimeSpeedController::OnTimeUpClick() {
  if (index_ < static_cast<int>(kSpeeds.size()) - 1) ++index_;
}

void TimeSpeedController::OnTimeDownClick() {
  if (index_ > 0) --index_;
}

std::string TimeSpeedController::FormatSpeed(float speed) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(speed));
  return buf;
}

void TimeSpeedController::Apply() {
  if (isPauseMenuOpen && isPauseMenuOpen()) {
    eng::Time::timeScale = 0;
    return;
  }
  eng::Time::timeScale = kSpeeds[index_];
  if (speedLabel) speedLabel(FormatSpeed(kSpeeds[index_]));
}

void TimeSpeedController::Update() { Apply(); }
