// Component: behaviour attached to a GameObject. The world calls the lifecycle hooks:
// Awake once when the object is first active, OnEnable/OnDisable on activity changes, Start before the
// first Update, FixedUpdate per fixed step, Update and LateUpdate per frame, OnDestroy once.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/object.h"

namespace eng {

class GameObject;
class Transform;
class Collider;

// Maps each object of an instantiated template to its copy, so clones can retarget references.
using CloneMap = std::unordered_map<const GameObject*, GameObject*>;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  // Called on a copy made by Instantiate, after the whole tree is copied.
  virtual void OnCloned(const CloneMap& /*map*/) {}

  // A copy of this component for Instantiate; null when the type cannot be copied.
  std::unique_ptr<Component> Clone() const { return cloner_ ? cloner_(*this) : nullptr; }

  // Which hooks a component overrides is not known to the world; it calls them all. The flags below
  // let the world skip the bookkeeping of components that never need Start.
  bool awakeCalled() const { return awakeCalled_; }
  bool startCalled() const { return startCalled_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakeCalled_ = false;
  bool startCalled_ = false;
  bool enabledNotified_ = false;  // OnEnable has been called without a matching OnDisable
  bool destroyed_ = false;
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace eng
