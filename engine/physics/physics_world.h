// PhysicsWorld: the Bullet world of one eng::World, created on first use and destroyed with it. It steps
// after every fixed step's FixedUpdate (so time scale 0, which runs no fixed steps, freezes it), in this
// order: read moved transforms, wheels, Bullet, write dynamic poses back, joints that broke, triggers.
// Transforms moved by game code are read at the start of the next step, so queries in between see the
// last stepped world; adding, removing and reshaping colliders takes effect at once.
// Layers (GameObject::layer, 0..31) filter contacts through a symmetric collision matrix; ray casts take
// a layer mask. A body's contacts use its own object's layer, ray casts each collider's. Trigger pairs
// need a rigid body (dynamic or kinematic) on at least one side; both colliders' objects (and the
// objects of the bodies they move with) hear the events.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

class btCollisionObject;

namespace eng {

class Collider;
class Rigidbody;
class WheelCollider;
class Joint;
class GameObject;
class Transform;

namespace physics_detail {
struct Bullet;
struct ColliderState;
struct BodyState;
}  // namespace physics_detail

inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with, or null
  GameObject* gameObject() const;
  Transform* transform() const;
  const std::string& tag() const;  // the collider's object's tag
};

struct RaycastQuery {
  uint32_t layerMask = kAllLayers;
  bool hitTriggers = false;
  const Rigidbody* ignoreBody = nullptr;  // skip this body's colliders (wheels skip their own car)
};

class PhysicsWorld : public World::Service {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;

  static PhysicsWorld& Of(World& w) { return w.GetService<PhysicsWorld>(); }

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  // One fixed step of `dt` seconds. The frame loop calls it; tests may too.
  void Step(float dt);

  // Nearest hit along the ray within maxDistance; direction need not be unit length.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), const RaycastQuery& query = {}) const;

  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool LayersCollide(int a, int b) const;

  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  long stepCount() const { return steps_; }

  // Called by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void RebuildCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodyChanged(Rigidbody* rb);  // mass, centre of mass, kinematic, constraints, drag
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);

  physics_detail::Bullet& bullet() { return *bt_; }

 private:
  struct TriggerPair {
    Handle<Collider> a, b;
    long lastStep = 0;  // last step the pair overlapped
  };
  struct TriggerEvent {
    int kind;  // 0 enter, 1 stay, 2 exit
    Handle<Collider> a, b;
  };

  void AttachCollider(Collider* c);
  void DetachCollider(Collider* c);
  void RebuildBody(Rigidbody* rb, bool reshape = true);
  void ReaddBody(Rigidbody* rb);
  Rigidbody* OwnerOf(Collider* c) const;
  void SyncFromTransforms();
  void WriteBack();
  void UpdateWheels(float dt);
  void UpdateJoints();
  void DropJointsOf(Rigidbody* rb);
  void UpdateTriggers();
  void ExitPairsOf(Collider* c);
  static void Dispatch(int kind, Collider* self, Collider* other);

  World& world_;
  std::unique_ptr<physics_detail::Bullet> bt_;
  HookId hook_ = 0;
  Vec3 gravity_{0, -9.81f, 0};
  uint32_t layerMatrix_[32];
  long steps_ = 0;
  uint32_t nextColliderId_ = 1;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<WheelCollider*> wheels_;
  std::vector<Joint*> joints_;
  std::unordered_map<uint64_t, TriggerPair> pairs_;
  std::vector<TriggerEvent> events_;  // this step's trigger events, kept for its capacity
};

// Shorthands on the current world.
namespace Physics {
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
}  // namespace Physics

}  // namespace eng
