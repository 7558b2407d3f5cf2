// The solver's collision hook: runs the world collision pass on the solver's arrays and adds the hard
// hits to its count. Set solver.collisionFn = SoftBodyWorldCollisionsHook and solver.collisionCtx to the
// car's SoftBodyWorldCollisions (see world_collisions.h).
#pragma once

class SoftBodySolver;

void SoftBodyWorldCollisionsHook(void* ctx, SoftBodySolver& solver, float dt);
