// Joints between the body on this object and `connectedBody` (none: the world). The anchor is in this
// object's local space; the connected anchor is wherever that point is when the joint is created, so a
// joint holds the bodies as they stand. A joint is created when both bodies are in the world and rebuilt
// when either comes back; breakForce (N, infinite by default; may change at any time) removes it for
// good when exceeded.
#pragma once

#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btTypedConstraint;

namespace eng {

class Rigidbody;

class Joint : public Component {
 public:
  Joint();
  Joint(const Joint& o);
  ~Joint() override;

  Handle<Rigidbody> connectedBody;
  Vec3 anchor{0, 0, 0};
  float breakForce = std::numeric_limits<float>::infinity();
  bool enableCollision = false;  // collisions between the two joined bodies

  bool broken() const { return broken_; }
  // True while the constraint is live in the physics world.
  bool active() const { return constraint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnCloned(const CloneMap& map) override;

 protected:
  friend class PhysicsWorld;
  virtual std::unique_ptr<btTypedConstraint> Build(Rigidbody& self, Rigidbody* other) = 0;

 protected:
  std::unique_ptr<btTypedConstraint> constraint_;

 private:
  Handle<Rigidbody> builtSelf_, builtOther_;
  bool broken_ = false;
};

// Rotation about `axis` (local) through the anchor; optional limits in degrees about that axis.
class HingeJoint : public Joint {
 public:
  Vec3 axis{1, 0, 0};
  bool useLimits = false;
  float minAngle = -45.0f;
  float maxAngle = 45.0f;
  // Hinge angle in degrees, 0 at creation.
  float angle() const;

 protected:
  std::unique_ptr<btTypedConstraint> Build(Rigidbody& self, Rigidbody* other) override;
};

// Holds the two bodies in their relative pose at creation.
class FixedJoint : public Joint {
 protected:
  std::unique_ptr<btTypedConstraint> Build(Rigidbody& self, Rigidbody* other) override;
};

}  // namespace eng
