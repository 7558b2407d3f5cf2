#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

using namespace physics_detail;

float WheelFrictionCurve::Evaluate(float slip) const {
  slip = std::fabs(slip);
  float v;
  if (slip <= extremumSlip || asymptoteSlip <= extremumSlip) v = extremumValue;
  else if (slip >= asymptoteSlip) v = asymptoteValue;
  else v = extremumValue + (asymptoteValue - extremumValue) * (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
  return std::max(0.0f, v * stiffness);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  hit.collider = hitCollider_.get();
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform* t = transform();
  const float ext = extension_ < 0 ? std::max(0.0f, suspensionDistance) : extension_;
  position = t->TransformPoint(center) - t->up() * ext;
  rotation = t->rotation() * AngleAxis(steerAngle, kUp) * AngleAxis(spinDegrees_, kRight);
}

Rigidbody* WheelCollider::attachedRigidbody() const { return body_.get(); }

void WheelCollider::OnEnable() { PhysicsWorld::Of(*gameObject()->world()).AddWheel(this); }
void WheelCollider::OnDisable() { PhysicsWorld::Of(*gameObject()->world()).RemoveWheel(this); }

void PhysicsWorld::AddWheel(WheelCollider* w) {
  if (std::find(wheels_.begin(), wheels_.end(), w) == wheels_.end()) wheels_.push_back(w);
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
  w->grounded_ = false;
  w->body_.reset();
}

namespace {

// Mass the body presents to an impulse along `dir` at offset `rel` from its centre of mass.
float EffectiveMass(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
  const btVector3 rc = rel.cross(dir);
  const float k = float(b.getInvMass() + rc.dot(b.getInvInertiaTensorWorld() * rc));
  return k > 1e-9f ? 1.0f / k : 0.0f;
}

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

// Three passes: every wheel casts its ray; every grounded wheel works out its suspension and tyre
// impulses from the body's velocity as it stands; then all impulses are applied. Reading one state
// keeps left and right wheels symmetric; each wheel corrects its share (one over the number of
// grounded wheels) of the body's mass, so together they do not overshoot.
// The tyre solves the wheel's spin and the body's forward speed together against two limits, brake
// torque at the axle and grip at the contact: a strong brake locks the wheel against the body at once,
// a weak one transmits exactly its torque, and motor torque reaches the ground through the spin.
void PhysicsWorld::UpdateWheels(float dt) {
  for (Rigidbody* rb : bodies_) rb->state_->wheelCount = rb->state_->groundedCount = 0;
  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = w->body_.get();
    if (!rb || !rb->state_) {
      rb = nullptr;
      for (Transform* t = w->transform(); t && !rb; t = t->parent())
        for (Rigidbody* r : t->gameObject()->GetComponents<Rigidbody>())
          if (r->state_) rb = r;
      w->body_ = rb;
    }
    w->pendingImpulse_ = Vec3(0);
    if (!rb) {
      w->grounded_ = false;
      continue;
    }
    ++rb->state_->wheelCount;
    if (!std::isfinite(w->steerAngle)) w->steerAngle = 0;
    const float radius = std::max(1e-3f, w->radius);
    const float travel = std::max(0.0f, w->suspensionDistance);
    // Driving, or any change of the controls, wakes a sleeping car.
    if (!rb->isKinematic() && (w->motorTorque != 0 || w->brakeTorque != w->lastBrake_ || w->steerAngle != w->lastSteer_))
      rb->state_->body->activate(true);
    w->lastBrake_ = w->brakeTorque;
    w->lastSteer_ = w->steerAngle;
    Transform* t = w->transform();
    RaycastQuery q;
    q.layerMask = layerMatrix_[w->gameObject()->layer() & 31];
    q.ignoreBody = rb;
    RaycastHit hit;
    w->grounded_ = Raycast(t->TransformPoint(w->center), -t->up(), hit, travel + radius, q);
    if (!w->grounded_) {
      w->hitCollider_.reset();
      w->hitBody_.reset();
      w->extension_ = travel;
      continue;
    }
    ++rb->state_->groundedCount;
    w->hitDistance_ = hit.distance;
    w->hitCollider_ = hit.collider;
    w->hitBody_ = hit.rigidbody;
    w->extension_ = std::clamp(hit.distance - radius, 0.0f, travel);
    w->hit_.point = hit.point;
    w->hit_.normal = hit.normal;
  }

  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = w->body_.get();
    if (!rb) continue;
    const float radius = std::max(1e-3f, w->radius);
    const float travel = std::max(0.0f, w->suspensionDistance);
    const float inertia = std::max(1e-4f, 0.5f * std::max(w->mass, 1e-3f) * radius * radius);
    const float motor = std::isfinite(w->motorTorque) ? w->motorTorque : 0.0f;
    const float brake = std::isfinite(w->brakeTorque) ? std::max(0.0f, w->brakeTorque) : 0.0f;
    BodyState& bs = *rb->state_;
    btRigidBody& body = *bs.body;
    const bool simulate = !rb->isKinematic() && body.isActive();

    if (!w->grounded_ || !simulate) {
      if (!w->grounded_ && simulate) {
        // In the air: torques and bearing damping alone.
        float omega = w->omega_ + motor / inertia * dt;
        const float stop = (brake + w->wheelDampingRate * std::fabs(omega)) / inertia * dt;
        omega = std::fabs(omega) <= stop ? 0.0f : omega - SignOf(omega) * stop;
        w->omega_ = omega;
      } else if (w->grounded_) {
        // A kinematic or sleeping body's wheels roll with its motion.
        const Transform* t = w->transform();
        const Vec3 forward = AngleAxis(w->steerAngle, t->up()) * t->forward();
        w->omega_ = glm::dot(rb->GetPointVelocity(w->hit_.point), forward) / radius;
      } else {
        w->omega_ = 0;
      }
      w->spinDegrees_ = Repeat(w->spinDegrees_ + w->omega_ * dt * kRad2Deg, 360.0f);
      continue;
    }

    Transform* t = w->transform();
    const Vec3 up = t->up();
    const float share = 1.0f / float(std::max(1, bs.groundedCount));
    const float compression = travel - w->extension_;
    const float penetration = std::max(0.0f, radius - w->hitDistance_);
    const Vec3 at = w->hit_.point + up * w->forceAppPointDistance;
    const btVector3 rel = ToBt(at) - body.getCenterOfMassPosition();
    Rigidbody* ground = w->hitBody_.get();
    Vec3 v = ToVec(body.getVelocityInLocalPoint(rel));
    if (ground) v -= ground->GetPointVelocity(at);

    // Suspension: the wheel's share of the weight at the rest point, plus spring and damper about it.
    const float sprung = rb->mass() / float(std::max(1, bs.wheelCount));
    const float weight = rb->useGravity() ? sprung * std::max(0.0f, glm::dot(-gravity_, up)) : 0.0f;
    const float compressionSpeed = -glm::dot(v, up);
    const JointSpring& sp = w->suspensionSpring;
    const float rest = std::clamp(sp.targetPosition, 0.0f, 1.0f) * travel;
    float damping = std::max(0.0f, sp.damper) * compressionSpeed;
    const float maxDamping = sprung * std::fabs(compressionSpeed) / dt;  // never reverses the motion
    damping = std::clamp(damping, -maxDamping, maxDamping);
    float load = weight + std::max(0.0f, sp.spring) * (compression - rest + penetration * 10.0f) + damping;
    if (!std::isfinite(load)) load = 0;
    load = std::max(0.0f, load);
    w->hit_.force = load;

    // Contact frame: the steered forward direction on the ground plane.
    const Vec3 n = w->hit_.normal;
    const Vec3 wheelForward = AngleAxis(w->steerAngle, up) * t->forward();
    Vec3 f = wheelForward - n * glm::dot(wheelForward, n);
    if (glm::dot(f, f) < 1e-8f) f = t->forward();
    f = glm::normalize(f);
    const Vec3 s = glm::normalize(glm::cross(n, f));
    w->hit_.forwardDir = f;
    w->hit_.sidewaysDir = s;

    // Velocity the body will have after gravity in this step, which the grip should also hold.
    if (rb->useGravity()) v += gravity_ * dt;
    const float vf = glm::dot(v, f);
    const float vs = glm::dot(v, s);
    const float mf = std::max(1e-6f, EffectiveMass(body, rel, ToBt(f)) * share);
    const float ms = std::max(1e-6f, EffectiveMass(body, rel, ToBt(s)) * share);

    // Spin: motor and bearing damping.
    float omega = w->omega_ + motor / inertia * dt;
    omega -= omega * std::min(1.0f, w->wheelDampingRate / inertia * dt);

    const float gripF = w->forwardFriction.Evaluate(w->hit_.forwardSlip) * load * dt;
    const float gripS = w->sidewaysFriction.Evaluate(w->hit_.sidewaysSlip) * load * dt;
    const float bmax = brake * dt;
    const float r = radius;
    // Brake holds: the wheel locked to the body, the contact taking what grip allows.
    float P = std::clamp(-vf * mf, -gripF, gripF);
    const float hold = P * r - omega * inertia;  // axle impulse that keeps the wheel locked
    if (std::fabs(hold) > bmax) {
      // Brake slips: it transmits its full torque; the contact rolls without slip if grip allows.
      const float b = SignOf(hold) * bmax;
      P = std::clamp((omega * r - vf + b * r / inertia) / (1.0f / mf + r * r / inertia), -gripF, gripF);
    }
    float S = std::clamp(-vs * ms, -gripS, gripS);
    // Friction ellipse: forward and sideways grip share the load.
    if (gripF > 0 && gripS > 0) {
      const float e = (P / gripF) * (P / gripF) + (S / gripS) * (S / gripS);
      if (e > 1.0f) {
        const float k = 1.0f / std::sqrt(e);
        P *= k;
        S *= k;
      }
    } else {
      P = 0;
      S = 0;
    }
    // The spin after the ground's push; the brake takes it towards zero and never past.
    omega -= P * r / inertia;
    const float brakeStop = bmax / inertia;
    omega = std::fabs(omega) <= brakeStop ? 0.0f : omega - SignOf(omega) * brakeStop;
    if (!std::isfinite(omega)) omega = 0;
    w->omega_ = omega;
    w->pendingImpulse_ = up * (load * dt) + f * P + s * S;
    w->pendingAt_ = at;

    const float vfAfter = vf + P / mf;
    const float rolling = std::max(1.0f, std::fabs(vfAfter));
    w->hit_.forwardSlip = (omega * r - vfAfter) / rolling;
    w->hit_.sidewaysSlip = (vs + S / ms) / rolling;
    w->spinDegrees_ = Repeat(w->spinDegrees_ + omega * dt * kRad2Deg, 360.0f);
  }

  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = w->body_.get();
    if (!rb || w->pendingImpulse_ == Vec3(0) || !IsFinite(w->pendingImpulse_)) continue;
    btRigidBody& body = *rb->state_->body;
    const btVector3 j = ToBt(w->pendingImpulse_);
    body.applyImpulse(j, ToBt(w->pendingAt_) - body.getCenterOfMassPosition());
    if (Rigidbody* g = w->hitBody_.get(); g && g->state_ && !g->isKinematic()) {
      btRigidBody& gb = *g->state_->body;
      gb.activate(true);
      gb.applyImpulse(-j, ToBt(w->pendingAt_) - gb.getCenterOfMassPosition());
    }
  }
}

}  // namespace eng
