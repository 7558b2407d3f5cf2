/*
 * Each frame pulls torque, brake and steering from the nearest bot_engine up the hierarchy, then
 * poses the visible wheel from the collider. A copied bot first has its handles redirected in
 * OnCloned, so it drives its own wheels.
 */
#include "traffic/bot_wheels.h"

#include <cmath>

#include "engine/core/time.h"
#include "traffic/bot_engine.h"
#include "traffic/clone_remap.h"

void bot_wheels::Start() {
  if (eng::GameObject* w = wheeltrans.get()) wheelStartPos = w->transform()->localPosition();
}

void bot_wheels::OnCloned(const eng::CloneMap& map) {
  wheelcol = traffic::Remap(wheelcol, map);
  wheeltrans = traffic::Remap(wheeltrans, map);
}

void bot_wheels::Update() {
  if (!engine_) engine_ = gameObject()->GetComponentInParent<bot_engine>();
  eng::WheelCollider* wc = wheelcol.get();
  if (!engine_ || !wc) return;
  if (privod) wc->motorTorque = engine_->mottorq;
  if (tormoz) wc->brakeTorque = engine_->brktorq;
  if (povorot) wc->steerAngle = engine_->strangl;

  // One turn per minute is 6 degrees per second: 600 rpm over 0.02 s adds 72 degrees.
  const float spin = eng::Time::deltaTime * wc->rpm() * 6;
  rot += rightleft ? -spin : spin;
  if (rot > 360) rot -= 360;
  if (rot < -360) rot += 360;

  eng::GameObject* w = wheeltrans.get();
  if (!w) return;
  eng::Transform* t = w->transform();
  float y = startY;
  if (povorot) y = t->localScale().x > 0 ? startY + wc->steerAngle : startY - wc->steerAngle;
  const float z = t->localRotation().y != 0 ? startZ + rot : startZ - rot;
  t->SetLocalRotation(eng::Euler(startX, y, z));

  eng::WheelHit hit;
  eng::Vec3 p = t->localPosition();
  // Keeps the hub one radius above the contact: with radius 0.3 and the hub 0.25 above it, y rises
  // by 0.05.
  if (wc->GetGroundHit(hit))
    p.y -= glm::dot(t->position() - hit.point, wc->transform()->up()) - wc->radius;
  else
    p.y = wheelStartPos.y;
  t->SetLocalPosition(p);
}
