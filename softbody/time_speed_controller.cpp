#include "softbody/time_speed_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "softbody/soft_body_pbd_controller.h"

void TimeSpeedController::Start() {
  if (Instance && Instance != this) {
    if (auto* w = gameObject() ? gameObject()->world() : nullptr) w->Destroy(this);
    return;
  }
  Instance = this;
  Apply();
  if (timeUpEvent) upId_ = timeUpEvent->Add([this] { OnTimeUpClick(); });
  if (timeDownEvent) downId_ = timeDownEvent->Add([this] { OnTimeDownClick(); });
}

void TimeSpeedController::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  if (timeUpEvent && upId_ != -1) timeUpEvent->Remove(upId_);
  if (timeDownEvent && downId_ != -1) timeDownEvent->Remove(downId_);
}

void TimeSpeedController::OnTimeUpClick() {
  if (index_ < static_cast<int>(kSpeeds.size()) - 1) ++index_;
}

void TimeSpeedController::OnTimeDownClick() {
  if (index_ > 0) --index_;
}

std::string TimeSpeedController::FormatSpeed(float speed) {
  char buf[32];
  // Whole speeds and the slow-motion steps (1/2 .. 1/16) read as the player thinks of them; anything
  // else (the speed a lagging solver really reaches) keeps two decimals.
  const double v = speed;
  if (v >= 1 && v <= 1e6 && std::nearbyint(v) == v) {
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    return buf;
  }
  if (v > 0 && v < 1) {
    const double inverse = 1 / v;
    if (inverse <= 1e6 && std::nearbyint(inverse) == inverse) {
      std::snprintf(buf, sizeof buf, "1/%d", static_cast<int>(inverse));
      return buf;
    }
  }
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string TimeSpeedController::SpeedText(float speed, double realTimeShare) {
  // A few per cent of dropped steps (a single long frame) are not worth a flickering label.
  if (realTimeShare >= 0.97) return FormatSpeed(speed);
  return FormatSpeed(speed) + " (" + FormatSpeed(static_cast<float>(speed * realTimeShare)) + ")";
}

void TimeSpeedController::Apply() {
  if (paused) {
    eng::Time::timeScale = 0;
    return;
  }
  eng::Time::timeScale = kSpeeds[index_];
  const SoftBodyPBDController* pbd = SoftBodyPBDController::Instance;
  if (speedLabel) speedLabel(SpeedText(kSpeeds[index_], pbd ? pbd->RealTimeShare() : 1.0));
}

void TimeSpeedController::Update() { Apply(); }
