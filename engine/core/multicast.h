// A multicast action: subscribers added and removed by id, invoked in subscription order.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng {

class MulticastAction {
 public:
  int Add(std::function<void()> fn) {
    subs_.emplace_back(++lastId_, std::move(fn));
    return lastId_;
  }
  void Remove(int id) {
    for (auto it = subs_.begin(); it != subs_.end(); ++it)
      if (it->first == id) {
        subs_.erase(it);
        return;
      }
  }
  bool empty() const { return subs_.empty(); }
  void Clear() { subs_.clear(); }
  void Invoke() const {
    auto copy = subs_;  // a subscriber may unsubscribe while called
    for (auto& [id, fn] : copy) fn();
  }

 private:
  std::vector<std::pair<int, std::function<void()>>> subs_;
  int lastId_ = 0;
};

}  // namespace eng
