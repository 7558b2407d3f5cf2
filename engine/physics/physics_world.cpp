/*
 * Runs one Bullet world for an eng::World and keeps it in step with the scene. Components register
 * colliders, bodies and joints here, and their Bullet objects live in each component's state_,
 * which is null while the component is out of physics. A step reads moved transforms into Bullet,
 * builds or updates joints, updates wheels, simulates, writes body poses back, retires broken
 * joints and finally reports trigger overlaps. The ProxyInfo behind each object's user pointer
 * lets the pair filter, the dispatcher and the ray casts apply the engine's rules. Changes to a
 * body's colliders end in RebuildBody, which replaces its compound shape as a whole.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace eng {

using namespace physics_detail;

// ---- Bullet setup and the engine's pair rules

namespace physics_detail {

// Static-to-static pairs never collide and never change without the objects being re-added, so the
// broadphase drops them; everything that can change at run time is decided per step by the dispatcher.
struct OverlapFilter : btOverlapFilterCallback {
  // This callback takes the place of Bullet's own group and mask test for pairs. A trigger riding
  // a body has its body set, so it still pairs with static objects.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const auto* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return a->body || b->body;
  }
};

struct Dispatcher : btCollisionDispatcher {
  explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { setNearCallback(Near); }
  const PhysicsWorld* owner = nullptr;

  // The engine's rules: layers, bodies on at least one side, nothing between a body and itself.
  bool EngineAllows(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const ProxyInfo* a = InfoOf(o0);
    const ProxyInfo* b = InfoOf(o1);
    if (!a || !b) return true;
    // Keeps a body from meeting its own riding triggers, and those triggers from meeting each
    // other. The null test matters because two objects without a body would otherwise compare
    // equal.
    if (a->body && a->body == b->body) return false;
    if (!owner->LayersCollide(a->layer, b->layer)) return false;
    // For a trigger a body on either side is enough, even a kinematic one.
    if (a->kind == ProxyKind::Trigger || b->kind == ProxyKind::Trigger) return a->body || b->body;
    // Solid pairs need a dynamic body to push, so kinematic against static or against kinematic is
    // refused.
    return (a->kind == ProxyKind::Body && a->dynamic) || (b->kind == ProxyKind::Body && b->dynamic);
  }
  bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
    // Bullet's own check still applies, which is what keeps two jointed bodies apart in the rules
    // when their joint turns collisions off.
    return EngineAllows(o0, o1) && btCollisionDispatcher::needsCollision(o0, o1);
  }
  // A pair the rules now refuse (a layer was ignored, a body turned kinematic) drops its contacts at
  // once; otherwise its last contacts would stay in the solver and in the trigger overlaps.
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto& self = static_cast<Dispatcher&>(d);
    const auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!self.EngineAllows(o0, o1)) {
      if (pair.m_algorithm) {
        // The algorithm lives in the dispatcher's memory, so it is destroyed by hand and its block
        // handed back. Clearing the pointer lets Bullet create a new one if the pair is allowed
        // again.
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }
};

namespace {
// Corrects contact normals against internal triangle edges of meshes built with edge information.
// Bullet's helper wants the mesh as the point's B side; when the mesh is A, the point is mirrored
// around the call. A sphere's or capsule's contact is then moved under its core along the corrected
// normal, or the push would act off-centre and set it spinning.
void AdjustMeshContactBSide(btManifoldPoint& cp, const btCollisionObjectWrapper* shape,
                            const btCollisionObjectWrapper* tri, int part, int index) {
  btAdjustInternalEdgeContacts(cp, tri, shape, part, index);
  const btTransform& x = shape->getWorldTransform();
  btVector3 core;  // the point of the shape's core (centre or axis) nearest to the contact
  btScalar r;
  const int type = shape->getCollisionShape()->getShapeType();
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    r = static_cast<const btSphereShape*>(shape->getCollisionShape())->getRadius();
    core = x.getOrigin();
  } else if (type == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* cap = static_cast<const btCapsuleShape*>(shape->getCollisionShape());
    r = cap->getRadius();
    // The core of a capsule is the segment between its cap centres. The contact is projected on
    // the axis and clamped to that segment, so a contact past an end uses the cap's centre.
    const btVector3 axis = x.getBasis().getColumn(cap->getUpAxis());
    const btScalar h = cap->getHalfHeight();
    core = x.getOrigin() + axis * btClamped((cp.m_positionWorldOnA - x.getOrigin()).dot(axis), -h, h);
  } else {
    return;
  }
  // The normal points from the mesh to the shape, so the surface point lies r against it from the
  // core. A sphere of radius 0.5 centred at y = 0.45 over a floor at 0 gets y = -0.05 here; with
  // distance -0.05 the mesh point below comes out at 0.
  cp.m_positionWorldOnA = core - cp.m_normalWorldOnB * r;
  cp.m_positionWorldOnB = cp.m_positionWorldOnA - cp.m_normalWorldOnB * cp.m_distance1;
  // Bullet recomputes the world points from the local ones when it refreshes a manifold, so the
  // local points have to match the moved contact.
  cp.m_localPointA = shape->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = tri->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* o0, int part0, int index0,
                       const btCollisionObjectWrapper* o1, int part1, int index1) {
  if (o1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    AdjustMeshContactBSide(cp, o0, o1, part1, index1);
  } else if (o0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    // The mirror undoes itself: swapping the sides and negating the normal twice restores the
    // original order, with the corrections kept.
    auto mirror = [&cp] {
      std::swap(cp.m_localPointA, cp.m_localPointB);
      std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
      cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    };
    mirror();
    AdjustMeshContactBSide(cp, o1, o0, part0, index0);
    mirror();
  }
  return false;
}
}  // namespace

Bullet::Bullet() {
  // This hook is global to Bullet and shared by all worlds. Bullet calls it only for contacts in
  // which an object has the custom material flag, which AttachCollider sets on triangle meshes.
  gContactAddedCallback = AdjustMeshContact;
  // Each part takes raw pointers to parts made before it. The members are declared in the same
  // order and destroyed in reverse, so the world goes before the solver, broadphase and dispatcher
  // it uses.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  filter = std::make_unique<OverlapFilter>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
}

Bullet::~Bullet() = default;

ColliderState* Access::State(const Collider* c) { return c->state_.get(); }
BodyState* Access::State(const Rigidbody* rb) { return rb->state_.get(); }

}  // namespace physics_detail

namespace {

constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s

// Puts the smaller id in the high half, so both orders give one key: (7, 3) and (3, 7) both become
// 3 in the high half and 7 in the low. ExitPairsOf takes the ids apart again.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

// Unscaled world frame of a transform and the rest of its linear part.
void WorldFrame(const Transform* t, Vec3& pos, Quat& rot, Mat3& bake) {
  const Mat4& m = t->localToWorldMatrix();
  pos = Vec3(m[3]);
  rot = t->rotation();
  // Removing the rotation leaves scale and skew. For an object with scale (2, 1, 1) and no skewing
  // parent this is the diagonal matrix (2, 1, 1), however the object is turned.
  bake = Mat3(glm::inverse(rot)) * Mat3(m);
}

// The tolerance keeps rounding in the matrix products from passing for a scale change, which would
// rebuild shapes for nothing.
bool Near(const Mat3& a, const Mat3& b) {
  for (int i = 0; i < 3; ++i)
    if (glm::length(a[i] - b[i]) > 1e-5f) return false;
  return true;
}

float BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet multiplies velocity by (1 - damping)^dt in a step, while the drag wanted here divides
  // it by 1 + drag * dt. Solving for damping gives this formula. With drag 1 and dt 0.02 it is
  // about 0.63, and 0.37^0.02 is about 0.98, or 1 / 1.02. The result depends on dt, so Step
  // converts again when dt changes.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Nearest hit that passes the engine's filters: layer mask per collider, triggers, an ignored body.
struct NearestRay : btCollisionWorld::RayResultCallback {
  const RaycastQuery& q;
  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};
  explicit NearestRay(const RaycastQuery& query) : q(query) {}

  // Rejects whole objects before the exact test. The layer mask has to wait for addSingleResult,
  // because the colliders in one body's compound can sit on different layers.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* info = InfoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!info) return false;
    // A trigger riding the ignored body carries the same pointer and is skipped too.
    if (q.ignoreBody && info->body == q.ignoreBody) return false;
    if (info->kind == ProxyKind::Trigger && !q.hitTriggers) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const ProxyInfo* info = InfoOf(r.m_collisionObject);
    Collider* c = nullptr;
    if (info->kind == ProxyKind::Body) {
      static const std::vector<Collider*> none;
      const BodyState* bs = info->body ? Access::State(info->body) : nullptr;
      const auto& kids = bs ? bs->children : none;
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      // Map the compound child index back to the collider.
      for (Collider* k : kids)
        if (Access::State(k) && Access::State(k)->childIndex == child) c = k;
      if (!c && kids.size() == 1) c = kids[0];
    } else {
      c = info->single;
    }
    // Returning the current closest fraction unchanged makes Bullet go on as if this hit had not
    // happened, so a filtered collider does not hide one behind it.
    if (!c) return m_closestHitFraction;
    if (!((q.layerMask >> (c->gameObject()->layer() & 31)) & 1u)) return m_closestHitFraction;
    // Storing the fraction shortens the ray for the tests that follow, which is how the nearest
    // hit wins whatever the order of the objects.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

// ---- RaycastHit

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
const std::string& RaycastHit::tag() const {
  // The function returns a reference, so the fallback has to outlive the call.
  static const std::string none;
  return collider ? collider->tag() : none;
}

// ---- world

PhysicsWorld::PhysicsWorld(World& world) : world_(world), bt_(std::make_unique<Bullet>()) {
  bt_->owner = this;
  // The dispatcher reads the layer matrix through owner, so this has to be set before the first
  // pair is tested.
  bt_->dispatcher->owner = this;
  bt_->world->setGravity(ToBt(gravity_));
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), kAllLayers);
  // Worlds other than the current one stand still. The hook captures this, so the destructor
  // removes it before anything else.
  hook_ = FrameLoop::Instance().AddHook(FrameStage::FixedStep, [this] {
    if (World::Current() == &world_) Step(Time::fixedDeltaTime);
  });
}

PhysicsWorld::~PhysicsWorld() {
  FrameLoop::Instance().RemoveHook(hook_);
  // Objects are gone by now; take down whatever a component left behind anyway.
  for (Joint* j : joints_)
    if (j->constraint_) bt_->world->removeConstraint(j->constraint_.get());
  for (Rigidbody* rb : bodies_)
    if (rb->state_ && rb->state_->inWorld) bt_->world->removeRigidBody(rb->state_->body.get());
  for (Collider* c : colliders_)
    if (c->state_ && c->state_->object) bt_->world->removeCollisionObject(c->state_->object.get());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!IsFinite(g)) return;
  gravity_ = g;
  bt_->world->setGravity(ToBt(g));
  // Bullet's world call updates only active bodies; this loop reaches sleeping ones too, so they
  // have the new value when they wake.
  for (Rigidbody* rb : bodies_)
    if (rb->useGravity() && !rb->isKinematic()) rb->state_->body->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    // Both rows are written to keep the matrix symmetric, since LayersCollide looks at one row
    // only. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. The dispatcher asks again
    // every step, so touching pairs follow the change.
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

bool PhysicsWorld::LayersCollide(int a, int b) const { return (layerMatrix_[a & 31] >> (b & 31)) & 1u; }

// ---- colliders

Rigidbody* PhysicsWorld::OwnerOf(Collider* c) const {
  // Walks from the collider's own object upwards, so the nearest body wins. A Rigidbody without
  // state_ is not in physics and is passed over.
  for (Transform* t = c->transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
      if (rb->state_) return rb;
  return nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
  // A non-null state_ marks a registered collider, so adding one twice does nothing.
  if (c->state_) return;
  c->state_ = std::make_unique<ColliderState>();
  c->state_->id = nextColliderId_++;
  colliders_.push_back(c);
  AttachCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (!c->state_) return;
  // The exit events go first because they need the collider's id and its body, which the lines
  // below take away.
  ExitPairsOf(c);
  DetachCollider(c);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  c->state_.reset();
}

// Detaches and attaches while state_ and its id stay. Trigger pairs are keyed by id, so an overlap
// that is found again at the next step goes on as a stay, with no exit and enter in between.
void PhysicsWorld::RebuildCollider(Collider* c) {
  if (!c->state_) return;
  DetachCollider(c);
  AttachCollider(c);
}

void PhysicsWorld::AttachCollider(Collider* c) {
  ColliderState& st = *c->state_;
  Rigidbody* rb = OwnerOf(c);
  st.body = rb;
  st.seenVersion = c->transform()->version();
  // A solid collider on a body becomes a child of its compound and gets no object of its own. A
  // trigger stays a separate object even when it rides a body, because its contacts must not push.
  if (rb && !c->isTrigger()) {
    rb->state_->children.push_back(c);
    RebuildBody(rb, false);  // builds the new child's shape, keeps the others
    return;
  }
  ShapeFrame f;
  WorldFrame(c->transform(), f.position, f.rotation, f.bake);
  st.shape = c->BuildShape(f);
  st.builtBake = f.bake;
  // A collider with nothing to collide stays registered without a Bullet object until something
  // rebuilds it.
  if (!st.shape) return;
  st.object = std::make_unique<btCollisionObject>();
  st.object->setCollisionShape(st.shape.get());
  // The centre is a local offset, so it goes through the scale and skew first and then the
  // rotation.
  st.object->setWorldTransform(ToBt(f.position + f.rotation * (f.bake * c->center()), f.rotation));
  st.proxy = ProxyInfo{};
  st.proxy.kind = c->isTrigger() ? ProxyKind::Trigger : ProxyKind::Static;
  st.proxy.layer = c->gameObject()->layer();
  // Non-null only for a trigger riding a body, because solid colliders with a body have returned
  // above.
  st.proxy.body = rb;
  st.proxy.single = c;
  st.object->setUserPointer(&st.proxy);
  int flags = st.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Without this flag Bullet would not call the contact hook that corrects internal edges.
  if (st.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  st.object->setCollisionFlags(flags);
  // The group and mask do not decide pairs here; OverlapFilter does.
  bt_->world->addCollisionObject(st.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::DetachCollider(Collider* c) {
  ColliderState& st = *c->state_;
  if (st.object) {
    bt_->world->removeCollisionObject(st.object.get());
    st.object.reset();
    st.shape.reset();
  } else if (Rigidbody* rb = st.body.get(); rb && rb->state_) {
    auto& kids = rb->state_->children;
    // A rider that is neither an object nor a child is possible, for example a trigger whose shape
    // came out null. It has nothing to take out of the compound.
    if (std::find(kids.begin(), kids.end(), c) != kids.end()) {
      kids.erase(std::remove(kids.begin(), kids.end(), c), kids.end());
      // The old compound points at this collider's shape, so the body gets a new compound before
      // the shape is freed below.
      RebuildBody(rb, false);
    }
    st.shape.reset();
  }
  st.shape.reset();
  st.childIndex = -1;
  st.body.reset();
}

// ---- bodies

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->state_) return;
  auto st = std::make_unique<BodyState>();
  st->compound = std::make_unique<btCompoundShape>();
  st->motion = std::make_unique<MotionState>();
  // The empty compound and the unit inertia are placeholders; RebuildBody sets the real values at
  // the end.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), st->motion.get(), st->compound.get(), btVector3(1, 1, 1));
  st->body = std::make_unique<btRigidBody>(info);
  st->body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  st->proxy.kind = ProxyKind::Body;
  st->proxy.body = rb;
  st->body->setUserPointer(&st->proxy);
  // The state has to be in place before the search below, because OwnerOf only finds bodies that
  // have one.
  rb->state_ = std::move(st);
  bodies_.push_back(rb);
  // Colliders below that now belong to this body leave their old owner (static or an outer body).
  std::vector<Collider*> adopt;
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
    if (c->state_ && c->state_->body.get() != rb && OwnerOf(c) == rb) adopt.push_back(c);
  // All of them leave their old owners first, which takes them out of the world or out of an outer
  // body's compound.
  for (Collider* c : adopt) DetachCollider(c);
  for (Collider* c : adopt) {
    c->state_->body = rb;
    c->state_->seenVersion = c->transform()->version();
    if (c->isTrigger()) {
      AttachCollider(c);
    } else {
      // Pushed straight into the list instead of going through AttachCollider, which would rebuild
      // the body once for each collider.
      rb->state_->children.push_back(c);
    }
  }
  RebuildBody(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (!rb->state_) return;
  // Constraints point at the Bullet body, so they go before it does.
  DropJointsOf(rb);
  BodyState& st = *rb->state_;
  if (st.inWorld) bt_->world->removeRigidBody(st.body.get());
  st.inWorld = false;
  std::vector<Collider*> riders;
  // Searches the full list and not children, since riding triggers and colliders without a shape
  // belong to the body as well.
  for (Collider* c : colliders_)
    if (c->state_->body.get() == rb) riders.push_back(c);
  // The colliders become static or join an outer body.
  for (Collider* c : riders) {
    ColliderState& cs = *c->state_;
    if (cs.object) bt_->world->removeCollisionObject(cs.object.get());
    cs.object.reset();
    cs.shape.reset();
    cs.childIndex = -1;
    cs.body.reset();
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  // Emptying state_ makes OwnerOf pass this body over, so the riders find an outer body or become
  // static. The local keeps the Bullet body alive until they have been attached again.
  std::unique_ptr<BodyState> dead = std::move(rb->state_);
  for (Collider* c : riders) AttachCollider(c);
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
  // Mass, drag, gravity and constraints keep the shapes; only the kinematic flag changes them
  // (a non-convex mesh is a hull on a dynamic body).
  if (rb->state_) RebuildBody(rb, rb->state_->builtKinematic != rb->isKinematic());
}

void PhysicsWorld::ReaddBody(Rigidbody* rb) {
  BodyState& st = *rb->state_;
  if (st.inWorld) bt_->world->removeRigidBody(st.body.get());
  bt_->world->addRigidBody(st.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  st.inWorld = true;
}

void PhysicsWorld::RebuildBody(Rigidbody* rb, bool reshape) {
  BodyState& st = *rb->state_;
  // The first build has no shapes to keep, whatever the caller asked for.
  if (!st.shaped) reshape = true;
  btRigidBody& body = *st.body;
  Transform* t = rb->transform();
  Vec3 bodyPos;
  Quat bodyRot;
  Mat3 bodyBake;
  WorldFrame(t, bodyPos, bodyRot, bodyBake);
  // Child frames are taken relative to the body's position and rotation without its scale, so the
  // scale lands in each child's bake. Bullet's body transform has no scale to carry it.
  const Mat4 toBody = glm::inverse(TRS(bodyPos, bodyRot, Vec3(1)));
  const Quat invRot = glm::inverse(bodyRot);

  // Child frames in the body's unscaled frame, shapes and volumes.
  struct Child {
    Collider* c;
    ShapeFrame f;
    Vec3 origin;
    std::unique_ptr<btCollisionShape> shape;
  };
  std::vector<Child> kids;
  kids.reserve(st.children.size());
  Vec3 weighted(0);
  float volume = 0;
  for (Collider* c : st.children) {
    Child k{c, {}, {}, nullptr};
    const Mat4 rel = toBody * c->transform()->localToWorldMatrix();
    k.f.rotation = glm::normalize(invRot * c->transform()->rotation());
    k.f.position = Vec3(rel[3]);
    k.f.bake = Mat3(glm::inverse(k.f.rotation)) * Mat3(rel);
    k.f.forDynamicBody = !rb->isKinematic();
    k.origin = k.f.position + k.f.rotation * (k.f.bake * c->center());
    // A kept shape is moved out of the collider's state for the time being and handed back after
    // the new compound is in use. A child without a shape gets another try on each rebuild.
    k.shape = reshape || !c->state_->shape ? c->BuildShape(k.f) : std::move(c->state_->shape);
    const float v = k.shape ? std::max(0.0f, c->Volume(k.f.Scale())) : 0.0f;
    c->state_->volume = v;
    weighted += k.origin * v;
    volume += v;
    kids.push_back(std::move(k));
  }
  // A custom centre is scaled like the object. Otherwise it is the mean of the child origins
  // weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 give x = 3. With no volume it
  // falls back to the object's origin.
  if (rb->customCenterOfMass_) st.com = bodyBake * rb->centerOfMass_;
  else if (volume > 0) st.com = weighted / volume;
  else st.com = Vec3(0);

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kids.size()));
  int index = 0;
  for (Child& k : kids) {
    ColliderState& cs = *k.c->state_;
    cs.builtBake = k.f.bake;
    // Bullet puts a body's origin at its centre of mass, so the children shift the other way. In
    // that example they end up at x = -3 and x = 1.
    cs.localPosition = k.origin - st.com;
    cs.localRotation = k.f.rotation;
    cs.seenVersion = k.c->transform()->version();
    if (k.shape) {
      compound->addChildShape(ToBt(cs.localPosition, cs.localRotation), k.shape.get());
      // Children without a shape take no number, so childIndex stays equal to the position in the
      // compound, which ray hits and trigger contacts are matched against.
      cs.childIndex = index++;
    } else {
      cs.childIndex = -1;
    }
  }
  // The body leaves the world before its shape is swapped, which drops the pairs and contacts made
  // with the old shape.
  if (st.inWorld) {
    bt_->world->removeRigidBody(&body);
    st.inWorld = false;
  }
  body.setCollisionShape(compound.get());
  for (Child& k : kids) k.c->state_->shape = std::move(k.shape);
  // This frees the old compound, which is allowed only because the body was pointed at the new one
  // above.
  st.compound = std::move(compound);

  const bool kinematic = rb->isKinematic();
  st.builtKinematic = kinematic;
  st.shaped = true;
  btVector3 inertia(0, 0, 0);
  const float mass = rb->mass();
  if (!kinematic) {
    // Without child shapes there is nothing to derive inertia from, and the fallback is 2/5 m r²
    // with r = 0.5: a mass of 10 gives 1 on each axis.
    if (st.compound->getNumChildShapes() > 0) st.compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m sphere
  }
  body.setMassProps(kinematic ? 0 : mass, inertia);
  body.updateInertiaTensor();
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  if (kinematic) {
    // Bullet skips sleeping bodies when it reads kinematic poses, so a kinematic body must not
    // fall asleep.
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // A plain setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was kinematic
    // needs the forced call to be able to sleep again.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  const uint32_t k = rb->constraints();
  // A factor of 0 on an axis cancels motion along it, and 1 leaves it free.
  body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
  st.dampingDt = Time::fixedDeltaTime;
  body.setDamping(BulletDamping(rb->drag(), st.dampingDt), BulletDamping(rb->angularDrag(), st.dampingDt));
  if (rb->useGravity() && !kinematic) {
    // Bullet gives world gravity to a body as it is added, unless this flag is set. The flag
    // therefore has to be right before ReaddBody.
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Continuous collision for bodies that move more than half their thinnest size in a step, so fast
  // small bodies neither tunnel nor sink deep into meshes (which would kick them off edges).
  if (st.compound->getNumChildShapes() > 0) {
    btVector3 mn, mx;
    st.compound->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 size = mx - mn;
    const float thin = float(std::min(size.x(), std::min(size.y(), size.z())));
    // A box 0.2 thick is swept once it moves more than 0.1 in a step, with a sphere of radius 0.08
    // that fits inside it.
    body.setCcdMotionThreshold(thin * 0.5f);
    body.setCcdSweptSphereRadius(thin * 0.4f);
  }
  // Bullet's pose is that of the centre of mass: the object's position plus the rotated offset.
  // WriteBack does the reverse.
  const btTransform pose = ToBt(bodyPos + bodyRot * st.com, bodyRot);
  body.setWorldTransform(pose);
  // Bullet measures kinematic motion from the interpolation transform, so it is set as well to
  // keep the rebuild from looking like movement.
  body.setInterpolationWorldTransform(pose);
  st.motion->pose = pose;
  // Marks the pose as read, so the next sync does not take it for a move by game code.
  st.seenVersion = t->version();
  st.proxy.layer = rb->gameObject()->layer();
  st.proxy.dynamic = !kinematic;
  ReaddBody(rb);
  if (rb->useGravity() && !kinematic) body.setGravity(ToBt(gravity_));
}

// ---- stepping

void PhysicsWorld::Step(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // The counter goes up first because UpdateTriggers stamps this step's pairs with it.
  ++steps_;
  SyncFromTransforms();
  // Runs after the sync, so new joints are built from the poses the scene has now.
  UpdateJoints();
  UpdateWheels(dt);
  for (Rigidbody* rb : bodies_) {
    BodyState& st = *rb->state_;
    if (st.dampingDt != dt) {
      st.dampingDt = dt;
      st.body->setDamping(BulletDamping(rb->drag(), dt), BulletDamping(rb->angularDrag(), dt));
    }
  }
  // Zero substeps makes Bullet take one step of exactly dt, with no accumulator and no
  // interpolated poses.
  bt_->world->stepSimulation(dt, 0, dt);
  WriteBack();
  for (Joint* j : joints_) {
    // Bullet disables a constraint when its impulse passes the threshold. broken_ then keeps
    // UpdateJoints from building it again.
    if (j->constraint_ && !j->constraint_->isEnabled()) {
      bt_->world->removeConstraint(j->constraint_.get());
      j->constraint_.reset();
      j->broken_ = true;
    }
  }
  // Comes last because handlers may change bodies, colliders and joints, and by now the loops over
  // those lists are done.
  UpdateTriggers();
}

void PhysicsWorld::SyncFromTransforms() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* rb = bodies_[i];
    BodyState& st = *rb->state_;
    Transform* t = rb->transform();
    // Read on every step, ahead of the version checks, so a layer change counts even when the
    // object has not moved.
    st.proxy.layer = rb->gameObject()->layer();
    // A moved child or a changed scale reshapes the compound.
    bool reshape = false;
    for (Collider* c : st.children) {
      ColliderState& cs = *c->state_;
      // A new version alone does not mean a new shape: moving the whole object can change the
      // child's version too. The frame relative to the body is worked out again and compared
      // before anything is rebuilt.
      if (c->transform()->version() == cs.seenVersion) continue;
      cs.seenVersion = c->transform()->version();
      Vec3 bp;
      Quat br;
      Mat3 bb;
      WorldFrame(t, bp, br, bb);
      const Mat4 rel = glm::inverse(TRS(bp, br, Vec3(1))) * c->transform()->localToWorldMatrix();
      const Quat rr = glm::normalize(glm::inverse(br) * c->transform()->rotation());
      const Mat3 bake = Mat3(glm::inverse(rr)) * Mat3(rel);
      const Vec3 origin = Vec3(rel[3]) + rr * (bake * c->center());
      // The stored position is measured from the centre of mass, so st.com is taken off before
      // comparing. The tolerances absorb rounding that would otherwise rebuild a body that merely
      // moves.
      if (!Near(bake, cs.builtBake) || glm::length(origin - st.com - cs.localPosition) > 1e-4f ||
          Angle(rr, cs.localRotation) > 0.01f)
        reshape = true;
    }
    if (reshape) {
      RebuildBody(rb);
      // RebuildBody has already taken the body's current pose and version.
      continue;
    }
    if (t->version() == st.seenVersion) continue;
    // Stored before the check below, so a refused pose is not looked at again until the transform
    // changes once more.
    st.seenVersion = t->version();
    if (!IsFinite(t->position())) continue;  // a broken pose from game code is not taken
    const btTransform pose = ToBt(t->position() + t->rotation() * st.com, t->rotation());
    btRigidBody& body = *st.body;
    if (rb->isKinematic()) {
      // Bullet derives the kinematic velocity from the motion; a jump is a teleport, not a velocity.
      if ((pose.getOrigin() - body.getWorldTransform().getOrigin()).length() > 5.0f) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
      }
      // Bullet fetches this pose through the motion state during the step and moves the body to
      // it.
      st.motion->pose = pose;
    } else {
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      st.motion->pose = pose;
      // A sleeping body would stay in its new place without falling, so a move by game code wakes
      // it. Its velocity is kept.
      body.activate(true);
    }
    // Brings the broadphase box to the new pose, so pairs are looked for in the right place.
    bt_->world->updateSingleAabb(&body);
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    ColliderState& cs = *c->state_;
    if (cs.object) cs.proxy.layer = c->gameObject()->layer();
    // Compound children have no object and were handled with their body above. This loop moves
    // static colliders and triggers, including triggers that ride a body.
    if (!cs.object || c->transform()->version() == cs.seenVersion) continue;
    cs.seenVersion = c->transform()->version();
    Vec3 p;
    Quat r;
    Mat3 bake;
    WorldFrame(c->transform(), p, r, bake);
    if (!IsFinite(p)) continue;
    // Scale and skew are baked into the shape, so they need a new one; a plain move only needs a
    // new transform below.
    if (!Near(bake, cs.builtBake)) {
      RebuildCollider(c);
      continue;
    }
    cs.object->setWorldTransform(ToBt(p + r * (bake * c->center()), r));
    bt_->world->updateSingleAabb(cs.object.get());
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    BodyState& st = *rb->state_;
    // Kinematic bodies are driven by their transforms. Sleeping bodies have not moved, and writing
    // them would only raise versions.
    if (rb->isKinematic() || !st.body->isActive()) continue;
    const btTransform& x = st.body->getWorldTransform();
    const Quat rot = glm::normalize(ToQuat(x.getRotation()));
    Transform* t = rb->transform();
    // Goes back from the centre of mass to the object's origin: with com (0, 0.5, 0), no rotation
    // and a body at y = 2, the object is at y = 1.5.
    t->SetPositionAndRotation(ToVec(x.getOrigin()) - rot * st.com, rot);
    // Without this the next sync would read our own write as a move by game code, and would wake
    // the body each step. The children moved along, so their versions are noted too.
    st.seenVersion = t->version();
    for (Collider* c : st.children) c->state_->seenVersion = c->transform()->version();
  }
}

// ---- joints

void PhysicsWorld::AddJoint(Joint* j) {
  if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (j->constraint_) bt_->world->removeConstraint(j->constraint_.get());
  j->constraint_.reset();
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
}

// The joints stay in joints_ and are not marked broken, so UpdateJoints builds them again once the
// bodies are back.
void PhysicsWorld::DropJointsOf(Rigidbody* rb) {
  for (Joint* j : joints_) {
    if (!j->constraint_) continue;
    if (j->builtSelf_.get() == rb || j->builtOther_.get() == rb) {
      bt_->world->removeConstraint(j->constraint_.get());
      j->constraint_.reset();
    }
  }
}

void PhysicsWorld::UpdateJoints() {
  for (Joint* j : joints_) {
    if (j->constraint_) {
      // Bullet compares impulses, so the force is multiplied by the step: 1000 N at 0.02 s gives
      // 20 N s. It is set on every step because breakForce may change at any time.
      j->constraint_->setBreakingImpulseThreshold(
          std::isfinite(j->breakForce) ? std::max(0.0f, j->breakForce) * Time::fixedDeltaTime : SIMD_INFINITY);
      continue;
    }
    if (j->broken_) continue;
    Rigidbody* self = nullptr;
    for (Rigidbody* rb : j->gameObject()->GetComponents<Rigidbody>())
      if (rb->state_) self = rb;
    Rigidbody* other = j->connectedBody.get();
    // Waits, without giving up, until both bodies have state. A joint from a body to itself is
    // never built.
    if (!self || (other && !other->state_) || other == self) continue;
    j->constraint_ = j->Build(*self, other);
    if (!j->constraint_) continue;
    if (std::isfinite(j->breakForce) && j->breakForce >= 0)
      j->constraint_->setBreakingImpulseThreshold(j->breakForce * Time::fixedDeltaTime);
    // Bullet's second argument turns collisions between the two bodies off, hence the negation.
    bt_->world->addConstraint(j->constraint_.get(), !j->enableCollision);
    // Records which bodies the constraint was built with, because connectedBody is public and may
    // change before DropJointsOf looks.
    j->builtSelf_ = self;
    j->builtOther_ = other;
    // A sleeping body would not respond to its new constraint.
    self->state_->body->activate(true);
    if (other) other->state_->body->activate(true);
  }
}

// ---- triggers

void PhysicsWorld::UpdateTriggers() {
  // Collect first, then call the components: handlers may destroy colliders and bodies.
  std::vector<TriggerEvent>& events = events_;
  events.clear();
  auto colliderOf = [](const btCollisionObject* o, int index) -> Collider* {
    const ProxyInfo* info = InfoOf(o);
    if (!info) return nullptr;
    if (info->kind != ProxyKind::Body) return info->single;
    const auto& kids = info->body->state_->children;
    for (Collider* k : kids)
      if (k->state_->childIndex == index) return k;
    return kids.size() == 1 ? kids[0] : nullptr;
  };
  btDispatcher& d = *bt_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const ProxyInfo* i0 = InfoOf(m->getBody0());
    const ProxyInfo* i1 = InfoOf(m->getBody1());
    if (!i0 || !i1 || (i0->kind != ProxyKind::Trigger && i1->kind != ProxyKind::Trigger)) continue;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Bullet keeps contact points for shapes that are near but still apart; only touching or
      // overlapping ones count.
      if (pt.getDistance() > 0) continue;
      Collider* a = colliderOf(m->getBody0(), pt.m_index0);
      Collider* b = colliderOf(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      const uint64_t key = PairKey(a->state_->id, b->state_->id);
      // A pair touched for the first time at step 5 is fresh and gives an enter. Found again at
      // step 6 it gives a stay. If no contact stamps it at step 7, the sweep below sends the exit
      // and forgets it.
      auto [it, fresh] = pairs_.try_emplace(key);
      // Two colliders can share many contact points, but get one event per step.
      if (it->second.lastStep == steps_) continue;
      it->second.lastStep = steps_;
      if (fresh) {
        it->second.a = a;
        it->second.b = b;
      }
      // Kinds are 0 for enter, 1 for stay and 2 for exit, as Dispatch reads them.
      events.push_back({fresh ? 0 : 1, a, b});
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.lastStep != steps_) {
      events.push_back({2, it->second.a, it->second.b});
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const TriggerEvent e = events[i];
    // An earlier handler in this loop may have destroyed either collider, which empties its
    // handle. The second test below covers what the first Dispatch did.
    if (!e.a || !e.b) continue;
    Dispatch(e.kind, e.a.get(), e.b.get());
    if (e.a && e.b) Dispatch(e.kind, e.b.get(), e.a.get());
  }
  events.clear();
}

void PhysicsWorld::ExitPairsOf(Collider* c) {
  const uint32_t id = c->state_->id;
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> gone;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    // Splits the key into the two ids that PairKey joined.
    if (uint32_t(it->first >> 32) == id || uint32_t(it->first) == id) {
      // The pairs are gathered and erased before any handler runs, so handlers that change pairs_
      // cannot disturb this loop, and UpdateTriggers will not report the same exit again.
      gone.emplace_back(it->second.a, it->second.b);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [a, b] : gone) {
    if (a && b) Dispatch(2, a.get(), b.get());
    if (a && b) Dispatch(2, b.get(), a.get());
  }
}

void PhysicsWorld::Dispatch(int kind, Collider* self, Collider* other) {
  // The collider's own object hears it, and the object of the body it moves with.
  GameObject* targets[2] = {self->gameObject(), nullptr};
  // The body's object is added only when it differs from the collider's own, so no component hears
  // an event twice.
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  Handle<Collider> otherHandle(other);
  for (GameObject* go : targets) {
    if (!go) continue;
    // Works on a list of handles because a handler may add or destroy components, which would
    // upset a loop over the object's own list.
    std::vector<Handle<Component>> comps;
    for (const auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& h : comps) {
      Component* c = h.get();
      // Tested before each call: a component may have been destroyed or disabled by the one before
      // it, and once the other collider is gone nobody else is told.
      if (!c || !c->isActiveAndEnabled() || !otherHandle) continue;
      if (kind == 0) c->OnTriggerEnter(other);
      else if (kind == 1) c->OnTriggerStay(other);
      else c->OnTriggerExit(other);
    }
  }
}

// ---- queries

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           const RaycastQuery& query) const {
  const float len = glm::length(direction);
  // The negated comparisons also refuse NaN. On a refusal or a miss, hit is left as it was.
  if (!IsFinite(origin) || !(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return false;
  const Vec3 dir = direction / len;
  // The cap gives Bullet a finite end point even when maxDistance is infinite.
  const float dist = std::min(maxDistance, 1e5f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  NearestRay cb(query);
  bt_->world->rayTest(from, to, cb);
  if (!cb.collider) return false;
  // The fraction runs along the capped ray, so 0.25 of a 40 m ray is 10 m. Since dir has unit
  // length, the hit point follows directly.
  hit.distance = float(cb.m_closestHitFraction) * dist;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(ToVec(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

namespace Physics {
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  World* w = World::Current();
  // With no current world there is nothing to hit, and the layer call below does nothing.
  if (!w) return false;
  RaycastQuery q;
  q.layerMask = layerMask;
  return PhysicsWorld::Of(*w).Raycast(origin, direction, hit, maxDistance, q);
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (World* w = World::Current()) PhysicsWorld::Of(*w).IgnoreLayerCollision(a, b, ignore);
}
}  // namespace Physics

}  // namespace eng
