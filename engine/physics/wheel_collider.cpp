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

// Per wheel, in order: ray cast, suspension impulse, then the spin and the ground coupling. The ground
// coupling solves the wheel's spin and the body's forward speed together for the two limits, brake
// torque at the axle and grip at the contact, so a strong brake locks the wheel against the body at
// once and a weak one transmits exactly its torque. Impulses go into the body's velocity before Bullet
// integrates it, so each wheel sees the ones before it.
void PhysicsWorld::UpdateWheels(float dt) {
  for (Rigidbody* rb : bodies_) rb->state_->wheelCount = 0;
  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = w->body_.get();
    if (!rb || !rb->state_) {
      rb = nullptr;
      for (Transform* t = w->transform(); t && !rb; t = t->parent())
        for (Rigidbody* r : t->gameObject()->GetComponents<Rigidbody>())
          if (r->state_) rb = r;
      w->body_ = rb;
    }
    if (rb) ++rb->state_->wheelCount;
  }

  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = w->body_.get();
    const float radius = std::max(1e-3f, w->radius);
    const float travel = std::max(0.0f, w->suspensionDistance);
    const float inertia = std::max(1e-4f, 0.5f * std::max(w->mass, 1e-3f) * radius * radius);
    const float motor = std::isfinite(w->motorTorque) ? w->motorTorque : 0.0f;
    const float brake = std::isfinite(w->brakeTorque) ? std::max(0.0f, w->brakeTorque) : 0.0f;
    if (!std::isfinite(w->steerAngle)) w->steerAngle = 0;
    if (!rb) {
      w->grounded_ = false;
      continue;
    }
    BodyState& bs = *rb->state_;
    btRigidBody& body = *bs.body;
    if (motor != 0 && !rb->isKinematic()) body.activate(true);
    const bool simulate = !rb->isKinematic() && body.isActive();

    Transform* t = w->transform();
    const Vec3 up = t->up();
    const Vec3 top = t->TransformPoint(w->center);
    RaycastQuery q;
    q.layerMask = layerMatrix_[w->gameObject()->layer() & 31];
    q.ignoreBody = rb;
    RaycastHit hit;
    const bool grounded = Raycast(top, -up, hit, travel + radius, q);

    if (!grounded) {
      w->grounded_ = false;
      w->hitCollider_.reset();
      w->extension_ = travel;
      w->lastCompression_ = -1;
      if (simulate) {
        float omega = w->omega_ + motor / inertia * dt;
        const float stop = (brake + w->wheelDampingRate * std::fabs(omega)) / inertia * dt;
        omega = std::fabs(omega) <= stop ? 0.0f : omega - SignOf(omega) * stop;
        w->omega_ = omega;
      }
      w->spinDegrees_ = Repeat(w->spinDegrees_ + w->omega_ * dt * kRad2Deg, 360.0f);
      continue;
    }

    const float ext = std::clamp(hit.distance - radius, 0.0f, travel);
    const float compression = travel - ext;
    const float penetration = std::max(0.0f, radius - hit.distance);
    w->extension_ = ext;
    w->grounded_ = true;
    w->hitCollider_ = hit.collider;
    w->hit_.point = hit.point;
    w->hit_.normal = hit.normal;

    if (!simulate) {
      w->lastCompression_ = compression;
      w->spinDegrees_ = Repeat(w->spinDegrees_ + w->omega_ * dt * kRad2Deg, 360.0f);
      continue;
    }

    const btVector3 com = body.getCenterOfMassPosition();
    const Vec3 at = hit.point + up * w->forceAppPointDistance;
    const btVector3 rel = ToBt(at) - com;
    Rigidbody* ground = hit.rigidbody && !hit.rigidbody->isKinematic() ? hit.rigidbody : nullptr;
    auto relVelocity = [&]() {
      Vec3 v = ToVec(body.getVelocityInLocalPoint(rel));
      if (hit.rigidbody) v -= hit.rigidbody->GetPointVelocity(at);
      return v;
    };

    // Suspension: the wheel's share of the weight at the rest point, plus spring and damper about it.
    const float sprung = rb->mass() / float(std::max(1, bs.wheelCount));
    const float weight = rb->useGravity() ? sprung * std::max(0.0f, glm::dot(-gravity_, up)) : 0.0f;
    const float compressionSpeed = -glm::dot(relVelocity(), up);
    const JointSpring& sp = w->suspensionSpring;
    const float rest = std::clamp(sp.targetPosition, 0.0f, 1.0f) * travel;
    float damping = std::max(0.0f, sp.damper) * compressionSpeed;
    const float maxDamping = sprung * std::fabs(compressionSpeed) / dt;  // never reverses the motion
    damping = std::clamp(damping, -maxDamping, maxDamping);
    float load = weight + std::max(0.0f, sp.spring) * (compression - rest + penetration * 10.0f) + damping;
    load = std::max(0.0f, load);
    if (!std::isfinite(load)) load = 0;
    w->hit_.force = load;
    w->lastCompression_ = compression;
    const btVector3 suspensionImpulse = ToBt(up * (load * dt));
    body.applyImpulse(suspensionImpulse, rel);
    if (ground) ground->state_->body->applyImpulse(-suspensionImpulse, ToBt(at) - ground->state_->body->getCenterOfMassPosition());

    // Contact frame: the steered forward direction on the ground plane.
    const Vec3 n = hit.normal;
    const Vec3 wheelForward = AngleAxis(w->steerAngle, up) * t->forward();
    Vec3 f = wheelForward - n * glm::dot(wheelForward, n);
    if (glm::dot(f, f) < 1e-8f) f = t->forward();
    f = glm::normalize(f);
    const Vec3 s = glm::normalize(glm::cross(n, f));
    w->hit_.forwardDir = f;
    w->hit_.sidewaysDir = s;

    // Velocity the body will have after gravity in this step, which the grip should also hold.
    Vec3 v = relVelocity();
    if (rb->useGravity()) v += gravity_ * dt;
    const float vf = glm::dot(v, f);
    const float vs = glm::dot(v, s);
    const float mf = EffectiveMass(body, rel, ToBt(f));
    const float ms = EffectiveMass(body, rel, ToBt(s));

    // Spin: motor and bearing damping.
    float omega = w->omega_ + motor / inertia * dt;
    omega -= omega * std::min(1.0f, w->wheelDampingRate / inertia * dt);

    const float gripF = w->forwardFriction.Evaluate(w->hit_.forwardSlip) * load * dt;
    const float gripS = w->sidewaysFriction.Evaluate(w->hit_.sidewaysSlip) * load * dt;
    const float bmax = brake * dt;
    const float r = radius;
    // Brake holds: wheel locked to the body, body's forward speed at the contact to zero.
    float P = -vf * mf;
    float b = P * r - omega * inertia;
    if (std::fabs(b) <= bmax) {
      P = std::clamp(P, -gripF, gripF);
      b = std::clamp(P * r - omega * inertia, -bmax, bmax);
    } else {
      // Brake slips: it transmits its full torque; the contact rolls without slip if grip allows.
      b = SignOf(b) * bmax;
      P = (omega * r - vf + b * r / inertia) / (1.0f / std::max(mf, 1e-6f) + r * r / inertia);
      P = std::clamp(P, -gripF, gripF);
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
    omega += (b - P * r) / inertia;
    if (!std::isfinite(omega)) omega = 0;
    w->omega_ = omega;

    const btVector3 tyre = ToBt(f * P + s * S);
    body.applyImpulse(tyre, rel);
    if (ground) ground->state_->body->applyImpulse(-tyre, ToBt(at) - ground->state_->body->getCenterOfMassPosition());

    const float vfAfter = vf + P / std::max(mf, 1e-6f);
    const float rolling = std::max(1.0f, std::fabs(vfAfter));
    w->hit_.forwardSlip = (omega * r - vfAfter) / rolling;
    w->hit_.sidewaysSlip = (vs + S / std::max(ms, 1e-6f)) / rolling;
    w->spinDegrees_ = Repeat(w->spinDegrees_ + omega * dt * kRad2Deg, 360.0f);
  }
}

}  // namespace eng
