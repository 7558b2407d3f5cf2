/*
 * Keeps a rigid body's settings and passes them on to its Bullet body while one exists. A non-null
 * state_ is the sign that the body is in the physics world. Setters store the value first and then
 * go through Changed to PhysicsWorld::BodyChanged; without state_ only the stored field changes.
 * Velocity, force and sleep calls act directly on the Bullet body and do nothing without one.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace eng {

using physics_detail::ToBt;
using physics_detail::ToVec;

Rigidbody::Rigidbody() = default;
// Copies the settings but not state_, so the copy never shares the source's Bullet body, velocity
// or sleep state.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      kinematic_(o.kinematic_),
      customCenterOfMass_(o.customCenterOfMass_),
      constraints_(o.constraints_),
      centerOfMass_(o.centerOfMass_) {}
Rigidbody::~Rigidbody() = default;

namespace {
// With inWorld false the object and its world are not touched, so setters also work on a body that
// has joined no world.
void Changed(Rigidbody* rb, bool inWorld) {
  if (inWorld) PhysicsWorld::Of(*rb->gameObject()->world()).BodyChanged(rb);
}
}  // namespace

void Rigidbody::SetMass(float kg) {
  if (kg == mass_) return;
  // NaN passes the equality test above, since it equals nothing, and is caught here. Zero has to
  // be refused because Bullet treats a massless body as static.
  if (!std::isfinite(kg) || kg <= 0) {
    Log::Warning("Rigidbody on " + name() + ": mass " + std::to_string(kg) + " refused");
    return;
  }
  mass_ = kg;
  Changed(this, state_ != nullptr);
}

void Rigidbody::SetDrag(float d) {
  if (!std::isfinite(d) || d < 0) return;
  drag_ = d;
  Changed(this, state_ != nullptr);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!std::isfinite(d) || d < 0) return;
  angularDrag_ = d;
  Changed(this, state_ != nullptr);
}

void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  Changed(this, state_ != nullptr);
}

void Rigidbody::SetKinematic(bool k) {
  if (k == kinematic_) return;
  kinematic_ = k;
  Changed(this, state_ != nullptr);
}

void Rigidbody::SetConstraints(uint32_t c) {
  constraints_ = c;
  Changed(this, state_ != nullptr);
}

void Rigidbody::SetFreezeRotation(bool f) {
  // Only the rotation bits change; other constraint bits survive both ways.
  SetConstraints(f ? (constraints_ | kFreezeRotation) : (constraints_ & ~uint32_t(kFreezeRotation)));
}

Vec3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_) return centerOfMass_;
  if (!state_) return centerOfMass_;
  // The body frame is unscaled; report in the object's local (scaled) space.
  const Vec3 s = transform()->lossyScale();
  // A body-frame x of 1 under a scale of 2 reads as 0.5 locally. An axis scaled to zero gives 0
  // instead of a division by zero.
  return Vec3(s.x != 0 ? state_->com.x / s.x : 0, s.y != 0 ? state_->com.y / s.y : 0, s.z != 0 ? state_->com.z / s.z : 0);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  if (!IsFinite(local)) return;
  centerOfMass_ = local;
  customCenterOfMass_ = true;
  Changed(this, state_ != nullptr);
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  Changed(this, state_ != nullptr);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (state_) return ToVec(state_->body->getCenterOfMassPosition());
  return transform()->TransformPoint(centerOfMass_);
}

Vec3 Rigidbody::velocity() const { return state_ ? ToVec(state_->body->getLinearVelocity()) : Vec3(0); }

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!state_ || kinematic_ || !IsFinite(v)) return;
  state_->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so without this the new velocity would have no effect
  // until something else woke it.
  state_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return state_ ? ToVec(state_->body->getAngularVelocity()) : Vec3(0); }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!state_ || kinematic_ || !IsFinite(w)) return;
  state_->body->setAngularVelocity(ToBt(w));
  state_->body->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (!state_) return Vec3(0);
  // Bullet wants the offset from the centre of mass in world axes and returns linear velocity plus
  // spin cross offset. Spin (0,1,0) at offset (1,0,0) adds (0,0,-1).
  return ToVec(state_->body->getVelocityInLocalPoint(ToBt(p) - state_->body->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (!state_ || kinematic_ || !IsFinite(f)) return;
  btRigidBody& b = *state_->body;
  b.activate(true);
  // Forces build up and act over the step, while impulses change velocity at once. Multiplying by
  // mass cancels Bullet's division by it: at mass 1000, a VelocityChange of 2 becomes an impulse
  // of 2000 and adds 2 to the velocity.
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(f * mass_)); break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(transform()->TransformDirection(f), mode); }

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (!state_ || kinematic_ || !IsFinite(t)) return;
  btRigidBody& b = *state_->body;
  b.activate(true);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(ToBt(t)); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scale by the inertia so the change does not depend on the body's size.
      const btVector3 w = ToBt(t);
      const btVector3 inv = b.getInvInertiaDiagLocal();
      const btMatrix3x3 basis = b.getWorldTransform().getBasis();
      // Vector times matrix applies the transpose, turning the world vector into the body's
      // inertia axes.
      btVector3 local = w * basis;
      // Dividing by inverse inertia multiplies by inertia: 3 over 0.5 gives 6. An axis with zero
      // inverse inertia cannot turn and gets no torque.
      local = btVector3(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                        inv.z() > 0 ? local.z() / inv.z() : 0);
      const btVector3 scaled = basis * local;
      if (mode == ForceMode::Acceleration) b.applyTorque(scaled);
      else b.applyTorqueImpulse(scaled);
      break;
    }
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (!state_ || kinematic_ || !IsFinite(f) || !IsFinite(p)) return;
  btRigidBody& b = *state_->body;
  b.activate(true);
  // The world-space lever arm; a push off the centre of mass also adds the torque rel cross f. The
  // mass-scaled modes below cancel mass only, so the resulting spin still depends on inertia.
  const btVector3 rel = ToBt(p) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(f * mass_), rel); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(f * mass_), rel); break;
  }
}

bool Rigidbody::IsSleeping() const {
  return state_ && !kinematic_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!state_ || kinematic_) return;
  // Velocities are cleared before sleeping, or the body would resume its old motion on waking.
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  state_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // The forced flag matters for kinematic bodies, which a plain activate() skips.
  if (state_) state_->body->activate(true);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(*gameObject()->world()).AddBody(this); }
// PhysicsWorld holds bodies by raw pointer, so this removal must run before the component is
// destroyed.
void Rigidbody::OnDisable() { PhysicsWorld::Of(*gameObject()->world()).RemoveBody(this); }

}  // namespace eng
