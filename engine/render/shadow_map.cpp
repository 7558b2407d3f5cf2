#include "engine/render/shadow_map.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// How far behind the box the light's view starts: casters up to this height above the focus still
// shadow it (lamp posts, buildings).
constexpr float kCasterReach = 150.0f;
}  // namespace

Mat4 OrthoLH(float hw, float hh, float n, float f) {
  Mat4 m(1.0f);
  m[0][0] = 1.0f / hw;
  m[1][1] = 1.0f / hh;
  m[2][2] = 2.0f / (f - n);
  m[3][2] = -(f + n) / (f - n);
  return m;
}

ShadowView MakeShadowView(const Vec3& sunTravels, const Vec3& focus, float distance, int resolution, ShadowMode mode) {
  ShadowView v;
  v.mode = mode;
  v.resolution = resolution;
  v.halfSize = distance * 0.5f;
  const Vec3 dir = glm::normalize(sunTravels);
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  v.rotation = LookRotation(dir, up);
  // Snap the focus to the texel grid of the light's view.
  const Quat inv = glm::inverse(v.rotation);
  Vec3 local = inv * focus;
  const float texel = distance / static_cast<float>(std::max(resolution, 1));
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  const Vec3 centre = v.rotation * local;
  v.eye = centre - dir * kCasterReach;
  const Mat4 view = glm::inverse(TRS(v.eye, v.rotation, Vec3(1)));
  v.viewProj = OrthoLH(v.halfSize, v.halfSize, 0.0f, kCasterReach + v.halfSize * 2.0f) * view;
  return v;
}

}  // namespace eng
