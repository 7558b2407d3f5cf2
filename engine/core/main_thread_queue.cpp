/*
 * Lets a background thread hand an action to the main thread and block until it has an outcome.
 * Post and Drain share each Item through a shared_ptr, and the item's state carries the result
 * back, so a waiting poster no longer touches the queue itself. A global set of live queues serves
 * CloseAll.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>
#include <set>

#include "engine/core/log.h"
#include "engine/core/tasks.h"

namespace eng {

namespace {
std::mutex g_liveMutex;
std::set<MainThreadQueue*> g_live;
}  // namespace

MainThreadQueue::MainThreadQueue() {
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live.insert(this);
}

MainThreadQueue::~MainThreadQueue() {
  Close();
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live.erase(this);
}

void MainThreadQueue::CloseAll() {
  std::lock_guard<std::mutex> lock(g_liveMutex);
  for (MainThreadQueue* q : g_live) q->Close();
}

PostResult MainThreadQueue::Post(std::function<void()> action) {
  auto item = std::make_shared<Item>();
  item->action = std::move(action);
  {
    // closed_ is checked under the mutex that Close holds while it swaps the queue out, so no item
    // can slip in afterwards and wait for ever.
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return PostResult::Cancelled;
    queue_.push_back(item);
  }
  int s;
  while ((s = item->state.load()) == 0) Tasks::SleepMs(1);
  return static_cast<PostResult>(s - 1);
}

void MainThreadQueue::Drain() {
  for (;;) {
    std::shared_ptr<Item> item;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      item = queue_.front();
      queue_.pop_front();
    }
    PostResult result = PostResult::Done;
    // Runs with the mutex released, so other threads can post meanwhile. An escaping exception
    // would leave the state at 0 and the poster waiting.
    try {
      if (item->action) item->action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main thread action failed: ") + e.what());
      result = PostResult::Failed;
    } catch (...) {
      Log::Error("Main thread action failed");
      result = PostResult::Failed;
    }
    item->state.store(static_cast<int>(result) + 1);
    ++count_;
  }
}

void MainThreadQueue::Close() {
  std::deque<std::shared_ptr<Item>> cancelled;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    cancelled.swap(queue_);
  }
  for (auto& item : cancelled) item->state.store(static_cast<int>(PostResult::Cancelled) + 1);
}

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace eng
