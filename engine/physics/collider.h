// Colliders: shapes on scene objects. A collider moves with the nearest enabled Rigidbody on its object
// or an ancestor (it becomes a child shape of that body); without one it is static. A trigger collider
// reports overlaps instead of colliding. Shapes take the object's world scale when they are built, and
// are rebuilt when a parameter or the scale changes. Enabling, disabling and destroying a collider adds
// it to or removes it from its world's physics at once.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

class btCollisionShape;

namespace eng {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct ShapeFrame;
struct Access;
}  // namespace physics_detail

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& o);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Shape offset in the object's local space (scaled with the object).
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);

  // The body this collider moves with; null for a static collider or one not in the world.
  Rigidbody* attachedRigidbody() const;
  // World-space bounding box of the shape; empty when the collider is not in the world.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  friend struct physics_detail::Access;
  // The Bullet shape at the scale baked into `frame` (centre offset excluded). Null: nothing to collide.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const physics_detail::ShapeFrame& frame) const = 0;
  // Volume of the built shape in cubic metres, for the automatic centre of mass.
  virtual float Volume(const Vec3& scale) const = 0;
  // Rebuilds the shape after a parameter change (no-op when not in the world).
  void ShapeChanged();

 private:
  std::unique_ptr<physics_detail::ColliderState> state_;  // null while not in the world
  Vec3 center_{0, 0, 0};
  bool isTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const physics_detail::ShapeFrame& frame) const override;
  float Volume(const Vec3& scale) const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const physics_detail::ShapeFrame& frame) const override;
  float Volume(const Vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

// A capsule along a local axis (0 X, 1 Y, 2 Z); `height` is the full length including both caps.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const physics_detail::ShapeFrame& frame) const override;
  float Volume(const Vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A render mesh as a collider. Non-convex: a static triangle mesh with the object's world scale baked
// into its vertices (on a dynamic body it falls back to the convex hull). Convex: the hull of the
// vertices. With no mesh set, the object's MeshFilter mesh is taken when the collider is enabled.
class MeshCollider : public Collider {
 public:
  const MeshPtr& sharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshPtr mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool c);

  void OnEnable() override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const physics_detail::ShapeFrame& frame) const override;
  float Volume(const Vec3& scale) const override;

 private:
  MeshPtr mesh_;
  bool convex_ = false;
};

}  // namespace eng
