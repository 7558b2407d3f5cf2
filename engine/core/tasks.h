// Background tasks on std::threads and a parallel loop on TBB workers. Tasks are joined at shutdown
// (Tasks::JoinAll); a task must not touch engine objects except through a MainThreadQueue.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace eng {

class Tasks {
 public:
  // Starts `fn` on a new thread. An exception escaping `fn` is logged with `name`.
  static void Run(const std::string& name, std::function<void()> fn);
  // Waits for every task started so far.
  static void JoinAll();
  // Shutdown: closes every main-thread queue, so each task's next post is cancelled and the task ends,
  // waits until no task (TaskScope ones too) is running and joins them. Call before clearing the world:
  // a task may still be between two posts, reading the objects it was given.
  static void CancelAll();
  // Number of tasks still running.
  static int Running();
  static void SleepMs(int ms);
};

// Counts the enclosing scope as a running task (for threads a component owns and joins itself), so
// Tasks::Running() sees every background load.
class TaskScope {
 public:
  TaskScope();
  ~TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
};

// Calls body(i) for i in [begin, end) across worker threads; returns when all are done.
void ParallelFor(size_t begin, size_t end, const std::function<void(size_t)>& body);

}  // namespace eng
