/*
 * Runs work off the main thread: Run starts one thread per task and ParallelFor spreads an index
 * loop over TBB workers. g_running counts Run's tasks together with live TaskScope objects, while
 * g_mutex guards the thread list that JoinAll empties.
 */
#include "engine/core/tasks.h"

#include <tbb/parallel_for.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::vector<std::thread> g_threads;
std::atomic<int> g_running{0};
}  // namespace

void Tasks::Run(const std::string& name, std::function<void()> fn) {
  // Counted before the thread exists, so Running() does not miss a task that has yet to be
  // scheduled.
  ++g_running;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_threads.emplace_back([name, fn = std::move(fn)] {
    // An exception leaving a std::thread's function would end the whole process.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("Task '" + name + "' failed: " + e.what());
    } catch (...) {
      Log::Error("Task '" + name + "' failed");
    }
    --g_running;
  });
}

void Tasks::JoinAll() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The list is taken under the lock but joined without it; otherwise a task that calls Run
    // while being waited for would deadlock.
    threads.swap(g_threads);
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

void Tasks::CancelAll() {
  MainThreadQueue::CloseAll();
  // A task ends at its next post; one that never posts again (a hung read) is not waited for for ever.
  constexpr int kMaxWaitMs = 30000;
  int waited = 0;
  while (Running() > 0 && waited < kMaxWaitMs) {
    SleepMs(1);
    ++waited;
  }
  if (Running() > 0) Log::Warning("a task is still running at shutdown");
  JoinAll();
}

int Tasks::Running() { return g_running.load(); }

TaskScope::TaskScope() { ++g_running; }
TaskScope::~TaskScope() { --g_running; }

void Tasks::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void ParallelFor(size_t begin, size_t end, const std::function<void(size_t)>& body) {
  if (end <= begin) return;
  tbb::parallel_for(tbb::blocked_range<size_t>(begin, end), [&](const tbb::blocked_range<size_t>& r) {
    // Calls for different i may overlap, so body must synchronise what they share.
    for (size_t i = r.begin(); i != r.end(); ++i) body(i);
  });
}

}  // namespace eng
