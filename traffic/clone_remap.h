// References inside a bot template point at the template's own objects; a copy made by Instantiate
// must point at its own. These map a handle through the clone map (a target outside the copied tree
// stays as it is).
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace traffic {

inline eng::Handle<eng::GameObject> Remap(const eng::Handle<eng::GameObject>& h, const eng::CloneMap& map) {
  eng::GameObject* go = h.get();
  if (!go) return {};
  auto it = map.find(go);
  return it == map.end() ? h : eng::Handle<eng::GameObject>(it->second);
}

template <class T>
eng::Handle<T> Remap(const eng::Handle<T>& h, const eng::CloneMap& map) {
  T* c = h.get();
  if (!c) return {};
  auto it = map.find(c->gameObject());
  if (it == map.end()) return h;
  const auto src = c->gameObject()->template GetComponents<T>();
  const auto dst = it->second->template GetComponents<T>();
  for (size_t i = 0; i < src.size() && i < dst.size(); ++i)
    if (src[i] == c) return eng::Handle<T>(dst[i]);
  return {};
}

}  // namespace traffic
