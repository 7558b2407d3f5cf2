#include "player/autopilot.h"

#include <algorithm>
#include <cmath>

#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

void Autopilot::Reset() {
  mode = Mode::Off;
  fixedSteer = fixedThrottle = 0;
  speedLimitKmh = 0;
  targetSlot = 0;
}

float Autopilot::HeadingError(const eng::Vec3& forward, const eng::Vec3& to) {
  const eng::Vec3 f(forward.x, 0, forward.z), d(to.x, 0, to.z);
  if (glm::length(f) < 1e-6f || glm::length(d) < 1e-6f) return 0;
  const float cross = f.z * d.x - f.x * d.z;  // y of f x d: positive when d is to the right
  return std::atan2(cross, glm::dot(f, d)) * eng::kRad2Deg;
}

float Autopilot::LimitThrottle(float V, float speedKmh) {
  if (speedLimitKmh <= 0 || V <= 0) return V;
  const float allowed = std::clamp((speedLimitKmh - std::abs(speedKmh)) / kLimiterBandKmh, 0.0f, 1.0f);
  return std::min(V, allowed);
}

AutopilotOutput Autopilot::Drive(const AutopilotCar& car, const eng::Vec3* target) {
  AutopilotOutput out;
  switch (mode) {
    case Mode::Off: return out;
    case Mode::Fixed:
      out.H = fixedSteer;
      out.V = fixedThrottle;
      break;
    case Mode::Chase:
    case Mode::Escape: {
      if (!target) {
        out.handbrake = true;
        break;
      }
      const eng::Vec3 towards = *target - car.position;
      const float distance = glm::length(eng::Vec3(towards.x, 0, towards.z));
      const eng::Vec3 wanted = mode == Mode::Chase ? towards : -towards;
      out.H = std::clamp(HeadingError(car.forward, wanted) / kFullLockDegrees, -1.0f, 1.0f);
      out.V = 1;
      if (mode == Mode::Chase) {
        if (distance < kStopDistance) {
          out.H = 0;
          out.V = car.speedKmh > 1 ? -1.0f : 0.0f;
          out.handbrake = car.speedKmh <= 1;
        } else if (distance < kSlowDistance) {
          // About 1.5 km/h a metre: slow enough to stop within the last metres.
          const float wantedKmh = 5 + (distance - kStopDistance) * 1.5f;
          out.V = car.speedKmh > wantedKmh ? (car.speedKmh > wantedKmh + 5 ? -1.0f : 0.0f) : 1.0f;
        }
      }
      break;
    }
  }
  out.V = LimitThrottle(out.V, car.speedKmh);
  return out;
}

bool Autopilot::ReadCurrentCar(AutopilotCar& out) {
  using C = SoftBodyShaderSpringsController;
  const C* c = C::Instance;
  const SoftBodyPBDController* pbd = SoftBodyPBDController::Instance;
  if (!c || !pbd) return false;
  const int mid = c->UsableID(C::orientationCenterVertexID);
  const int front = c->UsableID(C::orientationFrontVertexID);
  if (mid < 0 || front < 0) return false;
  const auto& m = c->verticesArray[mid];
  const auto& f = c->verticesArray[front];
  out.position = {m.x, m.y, m.z};
  out.forward = eng::Vec3(f.x, f.y, f.z) - out.position;
  const auto& vel = pbd->solver.Velocity;
  eng::Vec3 mean(0);
  for (const auto& v : vel) mean += static_cast<const eng::Vec3&>(v);
  if (!vel.empty()) mean /= static_cast<float>(vel.size());
  // Signed by the direction of travel, like the speedometer.
  const float along = glm::dot(mean, glm::length(out.forward) > 1e-6f ? glm::normalize(out.forward) : eng::Vec3(0, 0, 1));
  out.speedKmh = along * 3.6f;
  return true;
}
