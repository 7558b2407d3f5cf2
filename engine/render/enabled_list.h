// Per-type lists of enabled render components, kept by their OnEnable/OnDisable, so a camera walks
// only what can draw instead of every object of the world.
#pragma once

#include <algorithm>
#include <vector>

namespace eng {

template <class T>
struct EnabledList {
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
  static void Add(T* t) {
    auto& v = items();
    if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
  }
  static void Remove(T* t) {
    auto& v = items();
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
  }
};

}  // namespace eng
