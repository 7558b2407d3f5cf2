// Rigidbody: makes its object and the colliders below it (those without a nearer body) one Bullet body.
// Dynamic bodies write their pose back to the transform after every fixed step; kinematic bodies follow
// their transform. Moving a dynamic body's transform from code teleports it and keeps its velocity.
// Units: kilograms, metres, seconds; angular velocity in radians per second, world axes.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

namespace physics_detail {
struct BodyState;
struct Access;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Locks along or about world axes.
enum RigidbodyConstraints : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  // Mass in kg; values that are not finite and positive are refused (the old mass stays).
  float mass() const { return mass_; }
  void SetMass(float kg);
  // Velocity damping per second, as 1 / (1 + drag * dt) per step.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool k);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t c);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool f);

  // Centre of mass in the object's local space: the volume-weighted centre of the colliders unless set.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  // Velocity of the body at a world point.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Access;
  friend class Collider;
  friend class HingeJoint;
  friend class FixedJoint;
  std::unique_ptr<physics_detail::BodyState> state_;  // null while not in the world
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool customCenterOfMass_ = false;
  uint32_t constraints_ = kConstraintsNone;
  Vec3 centerOfMass_{0, 0, 0};
};

}  // namespace eng
