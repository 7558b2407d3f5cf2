/*
 * Builds the Bullet constraints for joints. Enabling a joint only registers it with its
 * PhysicsWorld; the world calls Build at a later step, once the bodies are in physics, and owns
 * the adding, removing and breaking. Build works out anchor and axis in world space and converts
 * them to each body's centre-of-mass frame, so the joint starts without any error to correct.
 */
#include "engine/physics/joint.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

using namespace physics_detail;

Joint::Joint() = default;
// The live constraint and the broken flag are not copied, so a copy starts whole and builds its
// own constraint.
Joint::Joint(const Joint& o)
    : Component(o), connectedBody(o.connectedBody), anchor(o.anchor), breakForce(o.breakForce),
      enableCollision(o.enableCollision) {}
Joint::~Joint() = default;

void Joint::OnEnable() { PhysicsWorld::Of(*gameObject()->world()).AddJoint(this); }
void Joint::OnDisable() { PhysicsWorld::Of(*gameObject()->world()).RemoveJoint(this); }

void Joint::OnCloned(const CloneMap& map) {
  // A body inside the copied tree is replaced by its copy; one outside stays connected.
  Rigidbody* other = connectedBody.get();
  if (!other) return;
  auto it = map.find(other->gameObject());
  if (it != map.end()) connectedBody = it->second->GetComponent<Rigidbody>();
}

namespace {
// The world anchor and axis in a body's centre-of-mass frame.
btVector3 InBody(const btRigidBody& b, const btVector3& worldPoint) { return b.getWorldTransform().inverse() * worldPoint; }
// A vector times a rotation matrix multiplies by its transpose, which is the inverse rotation.
btVector3 DirInBody(const btRigidBody& b, const btVector3& worldDir) { return worldDir * b.getWorldTransform().getBasis(); }
}  // namespace

std::unique_ptr<btTypedConstraint> HingeJoint::Build(Rigidbody& self, Rigidbody* other) {
  btRigidBody& a = *Access::State(&self)->body;
  const Vec3 worldAxisV = transform()->TransformDirection(axis);
  // A zero axis has no direction to normalise. On null the world leaves the joint unbuilt and
  // tries again next step.
  if (glm::dot(worldAxisV, worldAxisV) < 1e-12f) return nullptr;
  const btVector3 worldAnchor = ToBt(transform()->TransformPoint(anchor));
  const btVector3 worldAxis = ToBt(glm::normalize(worldAxisV));
  std::unique_ptr<btHingeConstraint> h;
  if (other) {
    btRigidBody& b = *Access::State(other)->body;
    h = std::make_unique<btHingeConstraint>(a, b, InBody(a, worldAnchor), InBody(b, worldAnchor), DirInBody(a, worldAxis),
                                            DirInBody(b, worldAxis));
  } else {
    h = std::make_unique<btHingeConstraint>(a, InBody(a, worldAnchor), DirInBody(a, worldAxis));
  }
  // Limits are read only here, so later changes wait for the next build.
  if (useLimits) h->setLimit(minAngle * kDeg2Rad, maxAngle * kDeg2Rad);
  return h;
}

float HingeJoint::angle() const {
  auto* h = static_cast<btHingeConstraint*>(constraint_.get());
  return h ? float(h->getHingeAngle()) * kRad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> FixedJoint::Build(Rigidbody& self, Rigidbody* other) {
  btRigidBody& a = *Access::State(&self)->body;
  btTransform frameA;
  frameA.setIdentity();
  frameA.setOrigin(InBody(a, ToBt(transform()->TransformPoint(anchor))));
  const btTransform worldFrame = a.getWorldTransform() * frameA;
  btRigidBody& b = other ? *Access::State(other)->body : btTypedConstraint::getFixedBody();
  // Both frames name the same world pose. With unrotated bodies at x = 0 and x = 3 and the anchor
  // at x = 1, frameA sits at 1 and frameB at -2.
  const btTransform frameB = b.getWorldTransform().inverse() * worldFrame;
  return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

}  // namespace eng
