/*
 * Keeps a kinematic box aligned with the deforming car. Awake ensures the components exist;
 * LateUpdate reads the shared controller's vertices, measures them along the frame's own axes, and
 * poses the object before sizing and enabling the box. Without usable vertices it feeds speed 0
 * and stops there.
 */
#include "vehicle/player_car_body.h"

#include <cfloat>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "traffic/realspeed.h"
#include "vehicle/soft_body_engine.h"

using C = SoftBodyShaderSpringsController;
using eng::Vec3;

void PlayerCarBody::Awake() {
  gameObject()->SetTag("Player");
  auto* body = gameObject()->GetComponent<eng::Rigidbody>();
  if (!body) body = gameObject()->AddComponent<eng::Rigidbody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  if (!gameObject()->GetComponent<eng::BoxCollider>()) gameObject()->AddComponent<eng::BoxCollider>()->SetEnabled(false);
  if (!gameObject()->GetComponent<realspeed>()) gameObject()->AddComponent<realspeed>();
}

void PlayerCarBody::LateUpdate() {
  auto* box = gameObject()->GetComponent<eng::BoxCollider>();
  auto* speed = gameObject()->GetComponent<realspeed>();
  const C* c = C::Instance;
  const bool loaded = C::carLoaded && C::carLoaded->load() && c && !c->verticesArray.empty();
  if (!loaded) {
    if (box && box->enabled()) box->SetEnabled(false);
    if (speed) speed->Feed(0);
    return;
  }
  const auto& vs = c->verticesArray;
  auto at = [&](int id) { return Vec3(vs[id].x, vs[id].y, vs[id].z); };
  const int centre = c->UsableID(C::orientationCenterVertexID), front = c->UsableID(C::orientationFrontVertexID),
            up = c->UsableID(C::orientationUpVertexID);
  const Vec3 origin = centre >= 0 ? at(centre) : at(0);
  // If the front or up vertex is unusable, the box falls back to the world axes.
  const eng::Quat rot = front >= 0 && up >= 0 ? eng::LookRotation(at(front) - origin, at(up) - origin) : eng::Quat(1, 0, 0, 0);
  const eng::Quat inv = glm::inverse(rot);
  Vec3 mn(FLT_MAX), mx(-FLT_MAX);
  for (const auto& v : vs) {
    const Vec3 p = inv * (Vec3(v.x, v.y, v.z) - origin);
    // One NaN vertex would otherwise spoil the whole extent.
    if (!eng::IsFinite(p)) continue;
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  // The bounds stay inverted when no vertex was finite; the previous pose and size are then kept.
  if (mn.x > mx.x) return;
  transform()->SetPositionAndRotation(origin + rot * ((mn + mx) * 0.5f), rot);
  const Vec3 size = mx - mn + Vec3(2 * padding);
  if (box) {
    // Reshaping rebuilds the collision shape: only when the frame's extent changed noticeably.
    if (glm::length(size - lastSize_) > 0.02f) {
      box->SetSize(size);
      // Stored only when applied, so creep of 0.005 per frame still adds up to a reshape.
      lastSize_ = size;
    }
    if (!box->enabled()) box->SetEnabled(true);
  }
  // km/h to m/s: 90 becomes 25.
  if (speed) speed->Feed(engine ? engine->realSpeed / 3.6f : 0.0f);
}
