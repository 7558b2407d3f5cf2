// The components of one type in a world, for lookups made every frame that would otherwise scan every
// object and component (FindObjectsOfType): a type opts in by adding itself in Awake and leaving in
// OnDestroy. Kept in the world's object order, the order FindObjectsOfType lists them in.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace eng {

template <class T>
class ComponentIndex final : public World::Service {
 public:
  explicit ComponentIndex(World&) {}

  static void Add(T* c) {
    auto& items = Of(*c->gameObject()->world()).items_;
    const uint64_t serial = c->gameObject()->serial();
    items.insert(std::upper_bound(items.begin(), items.end(), serial,
                                  [](uint64_t s, const T* t) { return s < t->gameObject()->serial(); }),
                 c);
  }
  static void Remove(T* c) {
    if (auto* index = c->gameObject()->world()->template FindService<ComponentIndex>()) std::erase(index->items_, c);
  }

  // Those on objects active in the hierarchy, as FindObjectsOfType<T>() finds them. `f` must not add or
  // destroy components of this type.
  template <class F>
  static void ForEachActive(const World& w, F&& f) {
    if (const auto* index = w.template FindService<ComponentIndex>())
      for (T* c : index->items_)
        if (c->gameObject()->activeInHierarchy()) f(c);
  }
  static T* FirstActive(const World& w) {
    if (const auto* index = w.template FindService<ComponentIndex>())
      for (T* c : index->items_)
        if (c->gameObject()->activeInHierarchy()) return c;
    return nullptr;
  }

 private:
  static ComponentIndex& Of(World& w) { return w.template GetService<ComponentIndex>(); }
  std::vector<T*> items_;
};

}  // namespace eng
