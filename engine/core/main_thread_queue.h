// A queue through which background tasks run work on the main thread and wait for it.
// Post() appends a wrapped action and polls its atomic wait flag every millisecond until the main
// thread's Drain() has run it. A failing action is logged and its poster resumes all the same.
// Once the queue is closed (its owner destroyed with its scene) pending and later posts return
// PostResult::Cancelled at once, so no poster waits for ever. CloseAll closes every live queue (shutdown,
// before the world is cleared, so no task is left waiting for a drain that never comes).
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace eng {

enum class PostResult { Done, Failed, Cancelled };

class MainThreadQueue {
 public:
  MainThreadQueue();
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;

  // Background thread only: runs `action` on the main thread and returns after it has run.
  PostResult Post(std::function<void()> action);
  // Main thread, once per frame: runs every waiting action, including ones posted meanwhile.
  void Drain();
  // Cancels every waiting action and refuses later ones.
  void Close();
  static void CloseAll();
  bool closed() const { return closed_.load(); }
  long actionCount() const { return count_.load(); }  // actions run so far
  size_t pending() const;

 private:
  struct Item {
    std::function<void()> action;
    std::atomic<int> state{0};  // 0 waiting, then a PostResult + 1
  };
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<Item>> queue_;
  std::atomic<bool> closed_{false};
  std::atomic<long> count_{0};
};

}  // namespace eng
