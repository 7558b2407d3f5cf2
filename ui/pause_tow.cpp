/*
 * Tows the car by rewriting the live solver state in place. CurrentCar gathers the pose and
 * pointers into a TowCar, NearestStation picks the destination, and Call911 then moves the frame,
 * charges the price, tops up the fuel and raises the health. The checks for a car and a station
 * come before the first write, so a refused tow changes neither the frame nor the balance.
 */
#include "ui/pause_tow.h"

#include <cmath>
#include <limits>

#include "carmods/soft_body_model_loader.h"
#include "economy/money.h"
#include "engine/core/log.h"
#include "player/cam_car.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/soft_body_engine.h"

namespace {

using C = SoftBodyShaderSpringsController;

eng::Vec3 At(const C& c, int id) {
  const auto& v = c.verticesArray[id];
  return {v.x, v.y, v.z};
}

// The car's pose from its orientation vertices: centre, and the rotation whose Z is the centre-to-front
// direction and whose Y is towards the up vertex.
bool CarPose(eng::Vec3& centre, eng::Quat& rotation) {
  const C* c = C::Instance;
  if (!c) return false;
  const int mid = c->UsableID(C::orientationCenterVertexID);
  const int front = c->UsableID(C::orientationFrontVertexID);
  const int up = c->UsableID(C::orientationUpVertexID);
  if (mid < 0 || front < 0 || up < 0) return false;
  centre = At(*c, mid);
  rotation = eng::LookRotation(At(*c, front) - centre, At(*c, up) - centre);
  return true;
}

}  // namespace

int TowService::NearestStation(const std::vector<RepairStation>& stations, const eng::Vec3& from) {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < stations.size(); ++i) {
    const float d = glm::length(stations[i].position - from);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void TowService::MoveFrame(SoftBodySolver& s, const eng::Vec3& offset, const eng::Vec3& centre, const eng::Quat& rotation,
                           const RepairStation& station) {
  // Undoes the car's present rotation, then applies the station's: a car at yaw 90 sent to a
  // station at yaw 0 turns by -90.
  const eng::Quat turn = station.rotation * glm::inverse(rotation);
  auto move = [&](SoftBodyVec3& p) {
    // The turn works about the world centre, so the offset is removed first and added back after.
    // On one axis with offset 100, centre 5 and station 50, solver point 106 is world 6, one unit
    // from the centre, and lands at 151 if no turn is needed.
    const eng::Vec3 world = static_cast<const eng::Vec3&>(p) - offset;
    p = station.position + turn * (world - centre) + offset;
  };
  for (auto& p : s.Position) move(p);
  // Both position arrays need the same transform, or the difference between them would span the
  // whole tow.
  for (auto& p : s.SavedPosition) move(p);
  for (auto& v : s.Velocity) v = eng::Vec3(0);
}

float TowService::RestoreHealth(SoftBodySolver& s, const std::function<float(const SoftBodySolver&)>& health, float target) {
  if (!health || health(s) >= target) return 0;
  std::vector<int> springs;
  // Keeps the lengths from before the first trial, because apply overwrites them in the solver and
  // every trial has to start from the same dent.
  std::vector<float> dented;
  for (int i = 0; i < s.springCount(); ++i) {
    const auto& cold = s.springsCold[i];
    if (!cold.isDeformable || s.RestLength(i) == cold.startLength) continue;
    springs.push_back(i);
    dented.push_back(s.RestLength(i));
  }
  // Sets an absolute fraction, not a further step: a length dented from 1.0 to 0.8 becomes 0.85 at
  // f = 0.25, whatever was tried before.
  auto apply = [&](float f) {
    for (size_t k = 0; k < springs.size(); ++k) {
      const float start = s.springsCold[springs[k]].startLength;
      s.SetRestLength(springs[k], dented[k] + (start - dented[k]) * f);
    }
  };
  // Health grows as the frame is restored; bisect for the smallest fraction that reaches the target.
  float lo = 0, hi = 1;
  // After 24 halvings the interval is about 0.00000006 wide. If no trial reaches the target, hi
  // stays at 1 and the lengths are fully restored.
  for (int it = 0; it < 24; ++it) {
    const float mid = (lo + hi) / 2;
    apply(mid);
    (health(s) >= target ? hi : lo) = mid;
  }
  // The last trial may have been a fraction that fell short, so the solver is set to hi again.
  apply(hi);
  return hi;
}

bool TowService::CurrentCar(TowCar& out) {
  SoftBodyModelLoader* loader = SoftBodyModelLoader::Instance;
  SoftBodyPBDController* pbd = SoftBodyPBDController::Instance;
  if (!loader || !SoftBodyModelLoader::IsLoaded || !pbd || !CarPose(out.centre, out.rotation)) return false;
  out.solver = &pbd->solver;
  out.offset = pbd->OffsetVector;
  eng::Transform* followed = CamCar::Instance ? CamCar::Instance->Car() : nullptr;
  out.followed = followed ? followed->position() : out.centre;
  out.fuel = loader->SoftBodyEngineComponent ? &loader->SoftBodyEngineComponent->kolvobnz : nullptr;
  return true;
}

bool TowService::Call911() {
  TowCar car;
  if (!CurrentCar(car)) {
    eng::Log::Info("Call 911: no car to tow");
    return false;
  }
  return Call911(car);
}

bool TowService::Call911(TowCar& car) {
  const int station = NearestStation(RepairStations, car.followed);
  if (station < 0) {
    eng::Log::Info("Call 911: this map has no repair station to tow the car to");
    return false;
  }
  MoveFrame(*car.solver, car.offset, car.centre, car.rotation, RepairStations[station]);
  Money::klvmoney -= kPrice;
  if (car.fuel && *car.fuel < kMinFuel) *car.fuel = kMinFuel;
  RestoreHealth(*car.solver, health, kMinHealth);
  return true;
}
