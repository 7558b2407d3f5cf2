/*
 * Scores the frame's damage, finds where the deformed frame now stands, and restores it there. The
 * pose is worked out from the deformed vertices, so RepairInPlace has to take it before the solver
 * is reset. After the reset it publishes the restored positions and then clears the glass state.
 */
#include "economy/car_health.h"

#include <algorithm>
#include <cmath>

#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/soft_body_solver.h"

using C = SoftBodyShaderSpringsController;

float CarHealth(const SoftBodySolver& s) {
  double sum = 0;
  int n = 0;
  for (int i = 0; i < s.springCount(); ++i) {
    const float start = s.springsCold[i].startLength;
    // A zero, negative or NaN start length cannot be divided by, so the spring leaves both sum and
    // count.
    if (!(start > 0)) continue;
    const double change = std::abs(static_cast<double>(s.RestLength(i)) - start) / start;
    // A non-finite change adds nothing but still counts in the mean.
    if (std::isfinite(change)) sum += change;
    ++n;
  }
  const double mean = n ? sum / n : 0;
  int broken = 0;
  for (uint8_t b : s.breakGroupBroken) broken += b != 0;
  const double groups = static_cast<double>(s.breakGroupBroken.size());
  const double whole = groups > 0 ? 1 - broken / groups : 1;
  // Mean change 0.05 with one of four groups broken: 100 x (1 - 0.5) x 0.75 = 37.5.
  return static_cast<float>(100 * std::max(0.0, 1 - mean / kWreckDeformation) * whole);
}

bool CurrentFramePlacement(const SoftBodySolver& s, int centre, int front, int up, eng::Mat4& localToWorld) {
  const int n = s.vertexCount();
  if (centre < 0 || front < 0 || up < 0 || centre >= n || front >= n || up >= n) return false;
  // Solver positions carry OffsetVector; taking it off gives world coordinates.
  auto now = [&](int i) { return eng::Vec3(s.Position[i].x, s.Position[i].y, s.Position[i].z) - s.OffsetVector; };
  const eng::Vec3* rest = s.DefaultPosition.data();
  const eng::Vec3 restFwd = rest[front] - rest[centre], restUp = rest[up] - rest[centre];
  const eng::Vec3 nowFwd = now(front) - now(centre), nowUp = now(up) - now(centre);
  if (glm::length(restFwd) < 1e-6f || glm::length(nowFwd) < 1e-6f) return false;
  // Undoes the rest orientation, then applies the current one. The translation below makes the
  // rest centre land exactly on the current centre.
  const eng::Quat r = eng::LookRotation(nowFwd, nowUp) * glm::inverse(eng::LookRotation(restFwd, restUp));
  localToWorld = eng::TRS(now(centre) - r * rest[centre], r, eng::Vec3(1));
  // Catches NaN or infinite vertices; localToWorld has been overwritten even when this returns
  // false.
  return eng::IsFinite(eng::TransformPoint(localToWorld, eng::Vec3(0)));
}

void RepairInPlace(SoftBodyPBDController& pbd) {
  SoftBodySolver& s = pbd.solver;
  eng::Mat4 placement;
  if (!CurrentFramePlacement(s, C::orientationCenterVertexID, C::orientationFrontVertexID, C::orientationUpVertexID,
                             placement))
    placement = C::carRoot ? C::carRoot->localToWorldMatrix() : eng::Mat4(1.0f);
  // A dented frame sits lower than the restored one: lift it clear of the ground it stands on.
  constexpr float kLift = 0.1f;
  // Multiplying on the left lifts along world up, however the car is tilted.
  placement = glm::translate(eng::Mat4(1.0f), eng::Vec3(0, kLift, 0)) * placement;
  s.OffsetVector = pbd.OffsetVector;
  s.ResetToDefault(placement);
  if (C* c = C::Instance) c->PublishArray(s.Position, s.OffsetVector);
  for (auto& group : C::GlassBreakGroupsList)
    if (group) group->IsBroke = false;
  pbd.RestoreGlasses();
}
