// The mod library's main-thread action queue as a scene component: background tasks post work with
// MainThreadAction and wait for it; Update drains the queue every frame. Destroying the component
// (its scene unloaded) closes the queue, so a task still posting is told Cancelled instead of waiting
// for ever. Tasks hold queue() (shared), never the component, so they may outlive it safely.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/main_thread_queue.h"

class MainThreadActionController : public eng::Component {
 public:
  MainThreadActionController() : queue_(std::make_shared<eng::MainThreadQueue>()) {}
  MainThreadActionController(const MainThreadActionController&) : MainThreadActionController() {}

  // Background thread only.
  eng::PostResult MainThreadAction(std::function<void()> action) { return queue_->Post(std::move(action)); }
  const std::shared_ptr<eng::MainThreadQueue>& queue() const { return queue_; }
  long MainThreadActionCount() const { return queue_->actionCount(); }

  void Update() override { queue_->Drain(); }
  void OnDestroy() override { queue_->Close(); }

 private:
  std::shared_ptr<eng::MainThreadQueue> queue_;
};
