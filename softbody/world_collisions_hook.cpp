/*
 * Adapts the solver's untyped callback to one collision pass; ctx must be a
 * SoftBodyWorldCollisions, or null to skip the step.
 */
#include "softbody/world_collisions_hook.h"

#include "softbody/soft_body_solver.h"
#include "softbody/world_collisions.h"

void SoftBodyWorldCollisionsHook(void* ctx, SoftBodySolver& solver, float /*dt*/) {
  if (!ctx) return;
  solver.bigCollisionVerticesCount += static_cast<SoftBodyWorldCollisions*>(ctx)->MeshColliderConstraintsSolve(
      SoftBodyCollisionVertices::Of(solver), solver.OffsetVector);
}
