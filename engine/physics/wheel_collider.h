// WheelCollider: a ray-cast wheel on the nearest Rigidbody above it. Each fixed step, before the body is
// integrated, the wheel casts a ray down its object's -Y from `center` over suspensionDistance + radius,
// pushes the body up with a spring and damper that carry the wheel's share of the body's weight at the
// spring's target position, and couples the body to the ground through a spinning wheel: motor torque
// spins it up, brake torque holds it against the body, and tyre grip (limited by the friction curves
// times the load) turns the wheel's slip into forward and sideways impulses.
// Steering: a positive steerAngle is a positive turn about the wheel's up axis, which in the engine's
// left-handed axes takes forward towards +X: positive steers right, negative steers left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Collider;
class Rigidbody;

struct JointSpring {
  float spring = 35000.0f;      // N/m
  float damper = 4500.0f;       // N·s/m
  float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

// Grip as a function of slip: extremumValue up to extremumSlip, falling linearly to asymptoteValue at
// asymptoteSlip and staying there; multiplied by stiffness. Forward slip is the slip velocity over the
// rolling speed; sideways slip the sideways speed over the rolling speed (both against at least 1 m/s).
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
  float Evaluate(float slip) const;
};

struct WheelHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec3 forwardDir{0, 0, 1};
  Vec3 sidewaysDir{1, 0, 0};
  float force = 0;         // suspension force, N
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
 public:
  float radius = 0.5f;               // m
  float suspensionDistance = 0.3f;   // m of travel
  JointSpring suspensionSpring;
  float mass = 20.0f;                // kg; the wheel's spin inertia is mass * radius^2 / 2
  float wheelDampingRate = 0.25f;    // N·m·s against the spin
  float forceAppPointDistance = 0;   // m above the contact point where the forces act
  Vec3 center{0, 0, 0};              // top of the suspension in the object's local space
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, >= 0
  float steerAngle = 0;   // degrees about the wheel's up axis, positive to the right

  // Spin in revolutions per minute, positive rolling forward.
  float rpm() const { return omega_ * 9.549296585513721f; }
  bool isGrounded() const { return grounded_; }
  // The contact of the last fixed step; false (hit untouched) when the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // The wheel's centre on its suspension and its rotation with steering and spin.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Handle<Rigidbody> body_;
  float omega_ = 0;        // rad/s
  float spinDegrees_ = 0;  // accumulated spin for the pose
  float extension_ = -1;   // hub distance below `center` at the last step; -1 before the first step
  float hitDistance_ = 0;
  float lastBrake_ = 0, lastSteer_ = 0;  // controls at the last step, to wake the body on a change
  bool grounded_ = false;
  WheelHit hit_;
  Handle<Collider> hitCollider_;
  Handle<Rigidbody> hitBody_;
  Vec3 pendingImpulse_{0, 0, 0};  // this step's suspension and tyre impulse, applied after all wheels
  Vec3 pendingAt_{0, 0, 0};
};

}  // namespace eng
