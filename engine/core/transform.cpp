/*
 * Keeps a tree of transforms and derives world poses from the local ones. Local setters store a
 * value and call MarkDirty, which flags the subtree; localToWorldMatrix rebuilds a flagged matrix
 * when read. World setters first convert into the parent's space. rotation() and lossyScale() do
 * not use the cached matrix but walk up the parent chain.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace eng {

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur) {
    // Takes one path part per turn: "Arm/Hand" finds child Arm, then Hand below it. The first
    // child of a matching name is followed, with no return to a later sibling of the same name.
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* ch : cur->children_)
      if (ch->owner_->name() == part) { next = ch; break; }
    if (!next || slash == std::string::npos) return const_cast<Transform*>(next);
    cur = next;
    start = slash + 1;
  }
  return nullptr;
}

// Also true for the transform itself; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // A descendant as parent would close a loop that root() and the matrix walk could not leave.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  // The world pose has to be read before detaching, while the old parent chain still stands.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  if (worldPositionStays) {
    if (parent) {
      const Quat pr = parent->rotation();
      localPosition_ = parent->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(pr) * wr);
      const Vec3 ps = parent->lossyScale();
      // Divides out the parent's scale: world 6 under a parent of 2 gives local 3. An axis the
      // parent scales to 0 gets 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  // A new parent can change whether the object is active, so its components may need their enable
  // hooks.
  if (owner_) owner_->world()->OnActivityChanged(owner_);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  sib.push_back(this);
}

void Transform::MarkDirty() {
  ++version_;
  dirty_ = true;
  // Children are visited even if this transform was dirty already, because their version_ has to
  // count this change too.
  for (Transform* ch : children_) ch->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) { localPosition_ = p; MarkDirty(); }
void Transform::SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); MarkDirty(); }
void Transform::SetLocalScale(const Vec3& s) { localScale_ = s; MarkDirty(); }

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    const Mat4 local = TRS(localPosition_, localRotation_, localScale_);
    // Refreshes dirty ancestors on the way. A clean transform has clean ancestors, since MarkDirty
    // reaches the whole subtree, so the cached matrix can be returned without checking them.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

// Multiplies per axis and ignores rotation, so under rotated parents with uneven scale it is only
// approximate.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Rotate(const Vec3& euler) { SetLocalRotation(localRotation_ * Euler(euler)); }
void Transform::Rotate(const Vec3& axis, float degrees) { SetLocalRotation(localRotation_ * AngleAxis(degrees, axis)); }
// The delta is turned into world axes but not scaled, so its length is in world units.
void Transform::Translate(const Vec3& delta) { SetPosition(position() + rotation() * delta); }

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  const Vec3 d = worldPoint - position();
  // Closer than 1e-6 there is no usable direction, and the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return eng::TransformPoint(localToWorldMatrix(), p); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return eng::TransformPoint(worldToLocalMatrix(), p); }
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const { return eng::TransformVector(localToWorldMatrix(), v); }
Vec3 Transform::InverseTransformVector(const Vec3& v) const { return eng::TransformVector(worldToLocalMatrix(), v); }

}  // namespace eng
