// A few soft-body vertices in the arrays the car-against-bot pass reads, under the solver's names, so
// SoftBodyCollisionVertices::Of takes them as it takes the solver. Shared by the pass's tests and
// its benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

struct VertexArrays {
  std::vector<eng::Vec3> Position, SavedPosition, Velocity;
  std::vector<float> Friction, Mass;
  std::vector<uint8_t> IsWithCollision, MaterialType, IsNowCollided;
  std::vector<eng::Vec3> NowCollidedSurfaceNormal, NowCollidedSpeedDirectionBySurfaceVector;
  std::vector<int32_t> NowCollidedSurfaceType;

  // A Metal vertex of `mass` kg that moved from `saved` to `now` in a step of `dt` seconds.
  void Add(const eng::Vec3& saved, const eng::Vec3& now, float dt, bool collides = true, float friction = 0,
           float mass = 0.5f) {
    SavedPosition.push_back(saved);
    Position.push_back(now);
    Velocity.push_back((now - saved) / dt);
    Friction.push_back(friction);
    Mass.push_back(mass);
    IsWithCollision.push_back(collides);
    MaterialType.push_back(0);
    IsNowCollided.push_back(0);
    NowCollidedSurfaceNormal.emplace_back(0);
    NowCollidedSpeedDirectionBySurfaceVector.emplace_back(0);
    NowCollidedSurfaceType.push_back(0);
  }
};
