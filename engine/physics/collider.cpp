/*
 * Turns collider parameters into Bullet shapes and volumes. Enabling a collider registers it with
 * its PhysicsWorld, which calls BuildShape with the scale and skew to bake in, keeps the result in
 * state_, and uses Volume to weigh a body's centre of mass. The setters check and store a value
 * and then go through ShapeChanged, which asks that world for a rebuild while state_ exists and
 * otherwise leaves the value for the next enable.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

using physics_detail::ShapeFrame;

namespace {

constexpr float kPi = 3.14159265358979f;

bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }

float MaxOf(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Hull of points already in the shape's frame; big point sets are reduced to Bullet's hull of them.
std::unique_ptr<btCollisionShape> HullOf(const std::vector<btVector3>& pts) {
  if (pts.size() < 3) return nullptr;  // three points still make a (flat) hull
  auto raw = std::make_unique<btConvexHullShape>();
  for (const auto& p : pts) raw->addPoint(p, false);
  raw->recalcLocalAabb();
  if (pts.size() <= 64) return raw;
  btShapeHull hull(raw.get());
  hull.buildHull(raw->getMargin());
  auto reduced = std::make_unique<btConvexHullShape>();
  for (int i = 0; i < hull.numVertices(); ++i) reduced->addPoint(hull.getVertexPointer()[i], false);
  reduced->recalcLocalAabb();
  return reduced;
}

// A triangle mesh shape that owns its vertex and index arrays, with the edge information that keeps
// shapes sliding over the shared edges of coplanar triangles from being kicked sideways.
struct OwnedMeshShape : btBvhTriangleMeshShape {
  // Bases are initialised before members, so the base reads m before it is moved; the move keeps
  // the mesh at the same address.
  OwnedMeshShape(std::unique_ptr<btTriangleMesh> m) : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {
    // The shape keeps a pointer to edges, so the map has to live as long as the shape.
    btGenerateInternalEdgeInfo(this, &edges);
  }
  std::unique_ptr<btTriangleMesh> mesh;
  btTriangleInfoMap edges;
};

}  // namespace

Collider::Collider() = default;
// state_ is not copied: a copy starts outside physics and gets its own state and id when it is
// enabled.
Collider::Collider(const Collider& o) : Component(o), center_(o.center_), isTrigger_(o.isTrigger_) {}
Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
  if (!IsFinite(c)) return;
  center_ = c;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (state_ && gameObject()) PhysicsWorld::Of(*gameObject()->world()).RebuildCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const { return state_ ? state_->body.get() : nullptr; }

// A standalone object carries its own world transform. A compound child has none, so its box comes
// from the body's centre-of-mass pose times the child's placement in it.
Bounds Collider::bounds() const {
  if (!state_ || !state_->shape) return {};
  btVector3 mn, mx;
  if (state_->object) {
    state_->object->getCollisionShape()->getAabb(state_->object->getWorldTransform(), mn, mx);
  } else if (Rigidbody* rb = state_->body.get(); rb && rb->state_) {
    const btTransform t = rb->state_->body->getWorldTransform() *
                          physics_detail::ToBt(state_->localPosition, state_->localRotation);
    state_->shape->getAabb(t, mn, mx);
  } else {
    return {};
  }
  return Bounds::FromMinMax(physics_detail::ToVec(mn), physics_detail::ToVec(mx));
}

void Collider::OnEnable() { PhysicsWorld::Of(*gameObject()->world()).AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Of(*gameObject()->world()).RemoveCollider(this); }

// ---- box, sphere, capsule

void BoxCollider::SetSize(const Vec3& s) {
  if (!IsFinite(s) || s.x < 0 || s.y < 0 || s.z < 0) {
    Log::Warning("BoxCollider on " + name() + ": size refused");
    return;
  }
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const ShapeFrame& f) const {
  // SetSize accepts zero, so each half extent is held at 1 mm or more. A size of (1, 1, 0.02) at
  // scale 1 gives halves (0.5, 0.5, 0.01) and a margin of min(0.04, 0.005) = 0.005.
  const Vec3 half = glm::max(size_ * f.Scale() * 0.5f, Vec3(1e-3f));
  auto shape = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
  // Bullet keeps the margin inside the box; it must stay below the smallest half extent.
  shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
  return shape;
}

float BoxCollider::Volume(const Vec3& scale) const {
  const Vec3 s = size_ * scale;
  return s.x * s.y * s.z;
}

void SphereCollider::SetRadius(float r) {
  if (!PositiveFinite(r)) {
    Log::Warning("SphereCollider on " + name() + ": radius refused");
    return;
  }
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const ShapeFrame& f) const {
  // A Bullet sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1,
  // 2, 1) gives 1. Volume uses the same rule.
  return std::make_unique<btSphereShape>(radius_ * MaxOf(f.Scale()));
}

float SphereCollider::Volume(const Vec3& scale) const {
  const float r = radius_ * MaxOf(scale);
  return 4.0f / 3.0f * kPi * r * r * r;
}

void CapsuleCollider::SetRadius(float r) {
  if (!PositiveFinite(r)) return;
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  if (!std::isfinite(h) || h < 0) return;
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) return;
  direction_ = axis;
  ShapeChanged();
}

namespace {
void CapsuleDims(int axis, float radius, float height, const Vec3& scale, float& r, float& cyl) {
  // Bullet takes the cylinder length without the caps. Radius 0.5 and height 2 along Y at scale 1
  // give r = 0.5 and cyl = 1. At scale (2, 1, 1) r becomes 1 and cyl drops to 0, which leaves a
  // sphere; the clamp stops it from going negative.
  const float along = scale[axis];
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  r = radius * across;
  cyl = std::max(0.0f, height * along - 2.0f * r);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const ShapeFrame& f) const {
  float r, cyl;
  CapsuleDims(direction_, radius_, height_, f.Scale(), r, cyl);
  if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
  if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
  return std::make_unique<btCapsuleShape>(r, cyl);
}

float CapsuleCollider::Volume(const Vec3& scale) const {
  float r, cyl;
  CapsuleDims(direction_, radius_, height_, scale, r, cyl);
  return kPi * r * r * (cyl + 4.0f / 3.0f * r);
}

// ---- mesh

void MeshCollider::SetSharedMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
  if (c == convex_) return;
  convex_ = c;
  ShapeChanged();
}

void MeshCollider::OnEnable() {
  // The mesh must be in place before the base call, which builds the shape. Once taken it stays in
  // mesh_, so a later change of the filter's mesh is not followed.
  if (!mesh_)
    if (auto* mf = gameObject()->GetComponent<MeshFilter>()) mesh_ = mf->sharedMesh;
  Collider::OnEnable();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const ShapeFrame& f) const {
  if (!mesh_ || mesh_->vertices().empty()) return nullptr;
  // Meshes may come from mods: vertices that are not finite and triangles that use them or indices
  // past the end are left out.
  const auto& verts = mesh_->vertices();
  if (convex_ || f.forDynamicBody) {
    if (!convex_) Log::Warning("MeshCollider on " + name() + ": a dynamic body uses the mesh's convex hull");
    std::vector<btVector3> pts;
    pts.reserve(verts.size());
    for (const Vec3& v : verts)
      if (IsFinite(v)) pts.push_back(physics_detail::ToBt(f.bake * v));
    return HullOf(pts);
  }
  std::vector<char> good(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) good[i] = IsFinite(verts[i]);
  const std::vector<uint32_t> idx = mesh_->triangles();
  auto tm = std::make_unique<btTriangleMesh>(true, false);
  tm->preallocateVertices(static_cast<int>(verts.size()));
  tm->preallocateIndices(static_cast<int>(idx.size()));
  // Vertices are appended without merging, so that the mesh's indices still match. A vertex that
  // is not finite gets a zero placeholder to hold its slot; the loop below skips the triangles
  // that use it.
  for (const Vec3& v : verts) tm->findOrAddVertex(physics_detail::ToBt(IsFinite(v) ? f.bake * v : Vec3(0)), false);
  int tris = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
    if (a >= verts.size() || b >= verts.size() || c >= verts.size()) continue;
    // Triangles that repeat an index have no area and are left out as well.
    if (!good[a] || !good[b] || !good[c] || a == b || b == c || a == c) continue;
    tm->addTriangleIndices(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
    ++tris;
  }
  if (tris == 0) return nullptr;
  return std::make_unique<OwnedMeshShape>(std::move(tm));
}

// Estimates the volume by the scaled bounding box, which is enough to weigh colliders against each
// other. A flat mesh gives 0 and so does not pull the centre of mass. Bounds with zero extents are
// gathered again from the vertices.
float MeshCollider::Volume(const Vec3& scale) const {
  if (!mesh_) return 0;
  Bounds b = mesh_->bounds();
  if (b.extents == Vec3(0) && !mesh_->vertices().empty()) {
    b = Bounds::FromMinMax(mesh_->vertices()[0], mesh_->vertices()[0]);
    for (const Vec3& v : mesh_->vertices()) b.Encapsulate(v);
  }
  const Vec3 s = b.size() * scale;
  return s.x * s.y * s.z;
}

}  // namespace eng
