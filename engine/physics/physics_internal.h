// Internal to engine/physics: the Bullet objects behind the components and the conversions.
// Every Bullet collision object carries a ProxyInfo in its user pointer so that the dispatcher and the
// queries can apply the engine's rules (layers, triggers, bodies) without touching components.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
class Rigidbody;
class PhysicsWorld;
}  // namespace eng

namespace eng::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// A collider's placement: `position`/`rotation` of its unscaled frame (in world space for a standalone
// object, in the body's centre-of-mass frame for a compound child), and `bake`, the rest of the object's
// linear transform (scale, and skew under rotated non-uniform parents) to be baked into the shape.
struct ShapeFrame {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Mat3 bake{1.0f};
  bool forDynamicBody = false;
  Vec3 Scale() const { return Vec3(glm::length(bake[0]), glm::length(bake[1]), glm::length(bake[2])); }
};

enum class ProxyKind { Static, Trigger, Body };

struct ProxyInfo {
  ProxyKind kind = ProxyKind::Static;
  int layer = 0;
  Rigidbody* body = nullptr;   // Body: the body; Trigger: the body it moves with (or null)
  bool dynamic = false;        // Body: not kinematic
  Collider* single = nullptr;  // Static/Trigger: the collider
};

struct ColliderState {
  uint32_t id = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone (static or trigger); null for a compound child
  ProxyInfo proxy;
  Handle<Rigidbody> body;    // the body it moves with (compound child or trigger riding a body)
  int childIndex = -1;       // index in the body's compound
  Vec3 builtBakeScale{0, 0, 0};
  Mat3 builtBake{1.0f};
  unsigned seenVersion = ~0u;  // transform version last read
  Vec3 localPosition{0, 0, 0};  // compound child: frame in the body frame
  Quat localRotation{1, 0, 0, 0};
  float volume = 0;
};

struct MotionState : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override { pose = t; }
};

struct BodyState {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<MotionState> motion;
  std::unique_ptr<btRigidBody> body;
  ProxyInfo proxy;
  std::vector<Collider*> children;  // compound order
  Vec3 com{0, 0, 0};                // centre of mass in the object's unscaled local frame
  unsigned seenVersion = ~0u;       // transform version after the last write-back or read
  float dampingDt = 0;              // fixed step the damping was converted for
  int wheelCount = 0;     // wheels on this body, counted every step
  int groundedCount = 0;  // of which touch the ground
  bool inWorld = false;
  bool shaped = false;          // the children's shapes have been built
  bool builtKinematic = false;  // kinematic flag the shapes were built for
};

struct OverlapFilter;
struct Dispatcher;

struct Bullet {
  Bullet();
  ~Bullet();
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<OverlapFilter> filter;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  const PhysicsWorld* owner = nullptr;
};

// Reaches the components' physics state from helpers that are not their friends.
struct Access {
  static ColliderState* State(const Collider* c);
  static BodyState* State(const Rigidbody* rb);
};

inline ProxyInfo* InfoOf(const btCollisionObject* o) { return static_cast<ProxyInfo*>(o->getUserPointer()); }

}  // namespace eng::physics_detail
