/*
 * Owns the game objects and drives their components through their life. Objects own their
 * components, while components_ is a flat list of raw pointers for the frame loops. NotifyActivity
 * sends Awake, OnEnable and OnDisable as activity changes, and the fixed and normal update passes
 * call Start before a component's first step. Destroy only queues; EndOfFrame carries out the
 * queue, then a requested scene change, and Compact frees the memory last.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/time.h"

namespace eng {

namespace {
World* g_current = nullptr;
}

World::World() {
  // The first world becomes the current one; a later one has to be set with SetCurrent.
  if (!g_current) g_current = this;
}

World::~World() {
  Clear();
  if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }
void World::SetCurrent(World* w) { g_current = w; }

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, name));
  GameObject* go = objects_.back().get();
  // Keeps the local pose, so the new object sits at its parent's origin.
  if (parent) go->transform()->SetParent(parent, false);
  return go;
}

void World::Register(Component* c) {
  components_.push_back(c);
  if (c->owner_->activeInHierarchy() && !c->awakeCalled_) {
    // Set before the hook, so that a nested notification from inside Awake does not run it twice.
    c->awakeCalled_ = true;
    c->Awake();
  }
  // Awake may have destroyed its own component.
  if (!c->destroyed_) NotifyActivity(c);
}

// Brings the hooks in line with the component's activity. enabledNotified_ remembers which hook
// was sent last, so a call without a change does nothing. Awake waits until the object is first
// active in the hierarchy.
void World::NotifyActivity(Component* c) {
  if (!c->awakeCalled_) {
    if (!c->owner_->activeInHierarchy()) return;
    c->awakeCalled_ = true;
    c->Awake();
    if (c->destroyed_) return;
  }
  const bool should = c->isActiveAndEnabled();
  if (should && !c->enabledNotified_) {
    c->enabledNotified_ = true;
    c->OnEnable();
  } else if (!should && c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->OnDisable();
  }
}

void World::OnActivityChanged(GameObject* root) {
  // Copy the lists: hooks may add components or children.
  std::vector<Component*> comps;
  for (auto& c : root->components_) comps.push_back(c.get());
  for (Component* c : comps)
    if (!c->destroyed_) NotifyActivity(c);
  std::vector<Transform*> kids = root->transform()->children();
  for (Transform* t : kids) OnActivityChanged(t->gameObject());
}

GameObject* World::CloneTree(const GameObject* src, Transform* parent, CloneMap& map, std::vector<Component*>& made) {
  objects_.push_back(std::make_unique<GameObject>(this, src->name_));
  GameObject* go = objects_.back().get();
  map[src] = go;
  go->tag_ = src->tag_;
  go->layer_ = src->layer_;
  go->activeSelf_ = src->activeSelf_;
  Transform* t = go->transform();
  if (parent) {
    // Linked by hand, because SetParent would report an activity change and run hooks on a
    // half-copied tree.
    t->parent_ = parent;
    parent->children_.push_back(t);
  }
  t->localPosition_ = src->transform_.localPosition_;
  t->localRotation_ = src->transform_.localRotation_;
  t->localScale_ = src->transform_.localScale_;
  t->MarkDirty();
  for (const auto& c : src->components_) {
    if (c->destroyed_) continue;
    auto copy = c->Clone();
    // A component whose Clone returns null is left out of the copy.
    if (!copy) continue;
    copy->owner_ = go;
    made.push_back(copy.get());
    go->components_.push_back(std::move(copy));
  }
  for (const Transform* ch : src->transform_.children()) CloneTree(ch->gameObject(), t, map, made);
  return go;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
  if (!original || original->destroyed_) return nullptr;
  CloneMap map;
  std::vector<Component*> made;
  GameObject* root = CloneTree(original, parent, map, made);
  root->name_ += "(Clone)";
  // Runs once the map is complete, so a copy can look up the counterpart of an object anywhere in
  // the cloned tree.
  for (Component* c : made) c->OnCloned(map);
  // Register after the whole tree exists, so Awake sees its children and siblings.
  for (Component* c : made) {
    components_.push_back(c);
  }
  OnActivityChanged(root);
  return root;
}

GameObject* World::Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject* go = Instantiate(original, parent);
  if (go) go->transform()->SetPositionAndRotation(position, rotation);
  return go;
}

void World::Destroy(GameObject* go, float delaySeconds) {
  if (!go || go->destroyed_) return;
  // The delay runs in game time: with 2.5 seconds asked for at time 10, the object goes at the
  // first EndOfFrame where time has reached 12.5. The handle lets the entry lapse if the object is
  // destroyed earlier.
  if (delaySeconds > 0) timed_.emplace_back(Time::time + delaySeconds, Handle<GameObject>(go));
  else deferredObjects_.emplace_back(go);
}

void World::Destroy(Component* c) {
  if (c && !c->destroyed_) deferredComponents_.emplace_back(c);
}

void World::DestroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  // A live component gets OnDisable before OnDestroy, and OnDestroy is sent only if Awake ran.
  if (c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->OnDisable();
  }
  if (c->awakeCalled_) c->OnDestroy();
  c->destroyed_ = true;
  c->MarkDead();
  auto it = std::find(components_.begin(), components_.end(), c);
  // The entry is nulled, not erased, because a frame loop may be stepping through the list by
  // index; Compact removes it later.
  if (it != components_.end()) *it = nullptr;
  needsCompact_ = true;
}

void World::DestroyTree(GameObject* go) {
  if (go->destroyed_) return;
  // Works on a copy of the child list, as hooks may change it. Children are destroyed before this
  // object's own components, and the memory stays until Compact.
  std::vector<Transform*> kids = go->transform()->children();
  for (Transform* t : kids) DestroyTree(t->gameObject());
  for (auto& c : go->components_) DestroyImmediate(c.get());
  go->destroyed_ = true;
  go->MarkDead();
  needsCompact_ = true;
}

void World::DestroyImmediate(GameObject* go) {
  if (!go || go->destroyed_) return;
  DestroyTree(go);
  // Detach now so hierarchy walks no longer see it; the memory goes at the next compaction.
  go->transform()->DetachFromParent();
}

GameObject* World::Find(const std::string& name) const {
  if (name.find('/') != std::string::npos) {
    // "/Car/Wheel" loses its leading slash and splits into root name Car and the rest, Wheel. A
    // root Car without an active Wheel is passed over and the next Car is tried.
    std::string path = name[0] == '/' ? name.substr(1) : name;
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (const auto& go : objects_) {
      if (go->destroyed_ || go->transform()->parent() || go->name_ != rootName) continue;
      if (slash == std::string::npos) return go->activeInHierarchy() ? go.get() : nullptr;
      Transform* t = go->transform()->Find(path.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  // A plain name is searched at any depth in creation order, and the first active match wins.
  for (const auto& go : objects_)
    if (!go->destroyed_ && go->name_ == name && go->activeInHierarchy()) return go.get();
  return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  for (const auto& go : objects_)
    if (!go->destroyed_ && go->tag_ == tag && go->activeInHierarchy()) return go.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (!go->destroyed_ && go->tag_ == tag && go->activeInHierarchy()) out.push_back(go.get());
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (!go->destroyed_ && !go->transform()->parent()) out.push_back(go.get());
  return out;
}

std::vector<GameObject*> World::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (!go->destroyed_ && (includeInactive || go->activeInHierarchy())) out.push_back(go.get());
  return out;
}

// A component is live while OnEnable has run without its OnDisable: the flag NotifyActivity keeps in step
// with isActiveAndEnabled, read without walking the hierarchy (the frame loops visit every component).
template <class F>
void World::ForEachLive(std::vector<Component*>& list, F&& f) {
  // Index loop: hooks may append components (run next frame) or destroy them (entries turn null).
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->enabledNotified_) f(c);
  }
}

void World::RunFixedUpdate() {
  // The size is read again on each turn, so components added by a Start are started in the same
  // pass. RunUpdate has the same loop, and startCalled_ makes whichever comes first the only one
  // to call Start.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->startCalled_ && c->enabledNotified_) {
      c->startCalled_ = true;
      c->Start();
    }
  }
  // A component first enabled by a hook during this pass has not started yet, so it is skipped
  // until a later Start loop.
  ForEachLive(components_, [](Component* c) { if (c->startCalled_) c->FixedUpdate(); });
}

void World::RunUpdate() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->startCalled_ && c->enabledNotified_) {
      c->startCalled_ = true;
      c->Start();
    }
  }
  ForEachLive(components_, [](Component* c) { if (c->startCalled_) c->Update(); });
}

void World::RunLateUpdate() {
  // There is no Start loop here: a component created during Update gets its first LateUpdate only
  // after a later pass has started it.
  ForEachLive(components_, [](Component* c) { if (c->startCalled_) c->LateUpdate(); });
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // Must not run inside a frame loop, since erasing shifts the indexes and frees components. Here
  // the null entries go; the steps below free the destroyed components and objects themselves.
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  for (auto& go : objects_) {
    // A destroyed object takes its components with it when it is erased below.
    if (go->destroyed_) continue;
    auto& cs = go->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::unique_ptr<Component>& c) { return c->destroyed_; }),
             cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; }),
                 objects_.end());
}

void World::EndOfFrame() {
  for (size_t i = 0; i < timed_.size();) {
    // The handle tests false once its object is gone. The index moves on only for a kept entry,
    // because erasing brings the next one into the same slot.
    if (!timed_[i].second) {
      timed_.erase(timed_.begin() + i);
    } else if (timed_[i].first <= Time::time) {
      deferredObjects_.push_back(timed_[i].second);
      timed_.erase(timed_.begin() + i);
    } else {
      ++i;
    }
  }
  // Moved out first, so a Destroy called from a hook goes into the emptied list instead of growing
  // the one being walked.
  auto comps = std::move(deferredComponents_);
  deferredComponents_.clear();
  for (auto& h : comps)
    if (h) DestroyImmediate(h.get());
  auto objs = std::move(deferredObjects_);
  deferredObjects_.clear();
  for (auto& h : objs)
    if (h) DestroyImmediate(h.get());
  if (pendingScene_ >= 0) {
    const int idx = pendingScene_;
    // Cleared before loading, so a LoadScene called while the scene is being built is kept for the
    // next EndOfFrame.
    pendingScene_ = -1;
    LoadSceneNow(idx);
  }
  Compact();
}

void World::RegisterScene(int index, std::function<void(World&)> build) { scenes_[index] = std::move(build); }

// Only notes the request; with several calls before EndOfFrame the last one wins.
void World::LoadScene(int index) { pendingScene_ = index; }

void World::LoadSceneNow(int index) {
  auto it = scenes_.find(index);
  // Checked before anything is torn down, so an unknown index leaves the present scene in place.
  if (it == scenes_.end()) {
    Log::Error("Scene " + std::to_string(index) + " does not exist");
    return;
  }
  Tasks::CancelAll();  // the scene's loads read its objects: they end before the objects go
  // RootObjects returns a list of its own, so detaching and destroying does not disturb the loop.
  // keep_ on a root spares its whole tree.
  for (GameObject* go : RootObjects())
    if (!go->keep_) DestroyImmediate(go);
  timed_.clear();
  deferredObjects_.clear();
  deferredComponents_.clear();
  Compact();
  sceneIndex_ = index;
  // Builds last, when the old objects are gone and a search by name can no longer find them.
  it->second(*this);
}

void World::Clear() {
  // Takes objects marked keep_ as well, unlike a scene change.
  for (GameObject* go : RootObjects()) DestroyImmediate(go);
  needsCompact_ = true;
  Compact();
  components_.clear();
  timed_.clear();
  deferredObjects_.clear();
  deferredComponents_.clear();
}

}  // namespace eng
