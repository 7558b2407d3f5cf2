#include "traffic/bot_contact_pass.h"

#include <cmath>

namespace {

constexpr float kSkin = 0.001f;  // the surface point is set this far outside the box
// Bot bodies count as a hard surface: the world collisions' asphalt factor.
constexpr float kBotSurfaceFriction = SoftBodyWorldCollisions::kSurfaceFrictionsBySurfaceType[3];

}  // namespace

BotContactStats SolveBotContacts(const SoftBodyCollisionVertices& v, const float* mass, const eng::Vec3& offset,
                                 BotBox* boxes, int count, float dt) {
  BotContactStats stats;
  if (dt <= 0) return stats;
  for (int b = 0; b < count; ++b) {
    BotBox& box = boxes[b];
    const eng::Vec3 before = box.centre + box.moved + offset;  // solver coordinates, one step ago
    box.moved += box.velocity * dt;
    const eng::Vec3 now = box.centre + box.moved + offset;
    const eng::Quat inv = glm::inverse(box.rotation);
    const eng::Vec3 h = box.half;
    const float reach = glm::length(h);
    for (int32_t i = 0; i < v.count; ++i) {
      if (!v.IsWithCollision[i]) continue;
      const eng::Vec3 p = v.Position[i];
      const eng::Vec3 d = p - now;
      if (std::abs(d.x) > reach || std::abs(d.y) > reach || std::abs(d.z) > reach) continue;
      ++stats.vertexTests;
      const eng::Vec3 local = inv * d;
      const eng::Vec3 depth = h - glm::abs(local);
      if (depth.x <= 0 || depth.y <= 0 || depth.z <= 0) continue;
      const int axis = depth.x < depth.y ? (depth.x < depth.z ? 0 : 2) : (depth.y < depth.z ? 1 : 2);
      const float side = local[axis] < 0 ? -1.0f : 1.0f;
      eng::Vec3 normal(0);
      normal[axis] = side;
      eng::Vec3 q = local;
      q[axis] = side * h[axis];
      // Where the step's move met the face: the start of the move, on the face.
      eng::Vec3 c = inv * (v.SavedPosition[i] - before);
      const bool cameFromOutside = c[axis] * side >= h[axis];
      c[axis] = side * h[axis];
      const eng::Vec3 relative = v.Velocity[i] - box.velocity;
      const float speed = glm::length(relative);
      const float f = cameFromOutside ? kBotSurfaceFriction * (speed + 100) / (10 * speed + 100) * v.Friction[i] : 0;
      const eng::Vec3 out = now + box.rotation * (q * (1 - f) + c * f + normal * kSkin);
      const eng::Vec3 push = out - p;
      v.Position[i] = out;
      // The vertex's velocity changes by push / dt; the bot takes the opposite momentum.
      const eng::Vec3 j = -mass[i] * push / dt;
      box.impulse += j;
      box.torque += glm::cross(out - now, j);
      box.velocity += j / box.mass;
      ++box.contacts;
      ++stats.contacts;
      const eng::Vec3 worldNormal = box.rotation * normal;
      if (v.MaterialType[i] == 1) {
        v.IsNowCollided[i] = 1;
        v.NowCollidedSurfaceNormal[i] = worldNormal * kSkin;
        v.NowCollidedSpeedDirectionBySurfaceVector[i] = box.rotation * (q - c);
        v.NowCollidedSurfaceType[i] = 3;
      } else if (v.MaterialType[i] == 0 && glm::dot(push, push) > SoftBodyWorldCollisions::kHardHitSqrDistance) {
        ++stats.hardHits;
      }
    }
  }
  return stats;
}
