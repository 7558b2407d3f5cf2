// World: owns every GameObject of the running game, dispatches the component lifecycle, destroys
// objects now or at the end of the frame, finds objects, instantiates templates and switches scenes.
// One world is current at a time (World::Current()); tests make their own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"

namespace eng {

class World {
 public:
  // An engine service bound to one world (the physics world, ...). Created on first use by
  // GetService, destroyed with the world after all of its objects.
  class Service {
   public:
    virtual ~Service() = default;
  };

  World();
  ~World();
  World(const World&) = delete;

  static World* Current();
  static void SetCurrent(World* w);

  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);

  // Deep copy of `original` and its subtree with all copyable components. The root's copy gets
  // parent `parent` (null: root) and keeps the original's local pose.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);

  // Destroys at the end of the frame (or after `delaySeconds` of game time).
  void Destroy(GameObject* go, float delaySeconds = 0.0f);
  void Destroy(Component* c);
  // Destroys at once: OnDestroy runs now and the object is gone on return.
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);

  // Lookups. Inactive objects are skipped unless asked for.
  GameObject* Find(const std::string& name) const;  // active objects only; a "/" path is rooted
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  std::vector<GameObject*> RootObjects() const;
  std::vector<GameObject*> AllObjects(bool includeInactive = true) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : objects_)
      if (!go->destroyed_ && (includeInactive || go->activeInHierarchy()))
        if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_)
      if (!go->destroyed_ && (includeInactive || go->activeInHierarchy()))
        for (auto* t : go->GetComponents<T>()) out.push_back(t);
    return out;
  }

  // Frame stages, called by the engine loop in this order.
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // End of frame: timed and deferred destruction, then a pending scene load.
  void EndOfFrame();

  // Scenes: a build function per index. LoadScene takes effect at the end of the frame: every background
  // task is cancelled and joined (Tasks::CancelAll, which closes every main-thread queue, so a kept object
  // must not own one), every object not kept across loads is destroyed, then the scene's build runs.
  void RegisterScene(int index, std::function<void(World&)> build);
  void LoadScene(int index);
  void LoadSceneNow(int index);
  int activeSceneIndex() const { return sceneIndex_; }
  bool HasScene(int index) const { return scenes_.count(index) != 0; }
  bool sceneLoadPending() const { return pendingScene_ >= 0; }

  template <class T>
  T& GetService() {
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>(*this);
    return static_cast<T&>(*slot);
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Removes everything (used at shutdown).
  void Clear();
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  void Register(Component* c);
  void OnActivityChanged(GameObject* root);
  void NotifyActivity(Component* c);
  void DestroyTree(GameObject* go);
  void Compact();
  template <class F>
  static void ForEachLive(std::vector<Component*>& list, F&& f);
  GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map, std::vector<Component*>& made);

  // First member: destroyed last, after the destructor has cleared the objects.
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // registration order; null once destroyed
  std::vector<std::pair<double, Handle<GameObject>>> timed_;
  std::vector<Handle<GameObject>> deferredObjects_;
  std::vector<Handle<Component>> deferredComponents_;
  std::map<int, std::function<void(World&)>> scenes_;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  bool needsCompact_ = false;
};

// Shorthands on the current world.
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr) {
  return World::Current()->Instantiate(original, parent);
}
inline void Destroy(GameObject* go, float delay = 0.0f) { World::Current()->Destroy(go, delay); }
inline void Destroy(Component* c) { World::Current()->Destroy(c); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current()->FindObjectsOfType<T>(includeInactive);
}

}  // namespace eng
