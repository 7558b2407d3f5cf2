#include "softbody/world_collisions_hook.h"

#include <chrono>

#include "softbody/soft_body_solver.h"
#include "softbody/world_collisions.h"

void SoftBodyWorldCollisionsHook(void* ctx, SoftBodySolver& solver, float /*dt*/) {
  if (!ctx) return;
  auto* collisions = static_cast<SoftBodyWorldCollisions*>(ctx);
  const auto t0 = std::chrono::steady_clock::now();
  solver.bigCollisionVerticesCount +=
      collisions->MeshColliderConstraintsSolve(SoftBodyCollisionVertices::Of(solver), solver.OffsetVector);
  collisions->secondsSpent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
