/*
 * Implements object activity, persistence and component ownership, along with the Component
 * methods that need the full GameObject type. Changes to activity or enabled state are stored
 * first and then reported to the World.
 */
#include "engine/core/game_object.h"

#include <atomic>

#include "engine/core/world.h"

namespace eng {

namespace {
// Shared by all worlds and atomic, so serials stay unique across threads.
std::atomic<uint64_t> g_nextSerial{0};
}

GameObject::GameObject(World* world, std::string name)
    : world_(world), serial_(g_nextSerial++), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return World::Current()->CreateObject(name, parent);
}

bool GameObject::activeInHierarchy() const {
  if (destroyed_) return false;
  // One inactive ancestor is enough to make the object inactive.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_->OnActivityChanged(this);
}

void GameObject::DontDestroyOnLoad() { transform_.root()->gameObject()->keep_ = true; }

// Reads the flag from the current root, so moving the object under another parent can change the
// answer.
bool GameObject::keptAcrossLoads() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->keep_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Set before Register, so the component can already reach its object and world.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->Register(raw);
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& t) const { return owner_ && owner_->CompareTag(t); }
bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}
void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // A component without an owner only stores the flag.
  if (owner_ && !destroyed_) owner_->world()->NotifyActivity(this);
}

}  // namespace eng
