// The main-thread action queue: posters block until the main thread has run their action.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/tasks.h"

using namespace eng;

namespace {

// Drains on this (the "main") thread until `done` holds, as the frame loop would.
template <class F>
void DrainUntil(MainThreadQueue& q, F done) {
  for (int i = 0; i < 20000 && !done(); ++i) {
    q.Drain();
    Tasks::SleepMs(1);
  }
}

}  // namespace

TEST(MainThreadQueue, TwoPostersEachResumeAfterTheirOwnActions) {
  MainThreadQueue q;
  const std::thread::id mainId = std::this_thread::get_id();
  constexpr int kPerThread = 25;
  std::vector<int> ranA, ranB;  // touched only on the main thread
  std::atomic<int> finished{0};
  std::atomic<bool> wrongThread{false}, resumedEarly{false};
  auto poster = [&](std::vector<int>& log) {
    for (int i = 0; i < kPerThread; ++i) {
      bool ran = false;
      const PostResult r = q.Post([&, i] {
        if (std::this_thread::get_id() != mainId) wrongThread = true;
        log.push_back(i);
        ran = true;
      });
      if (r != PostResult::Done || !ran) resumedEarly = true;
    }
    ++finished;
  };
  std::thread a(poster, std::ref(ranA)), b(poster, std::ref(ranB));
  DrainUntil(q, [&] { return finished == 2; });
  a.join();
  b.join();
  EXPECT_FALSE(wrongThread);
  EXPECT_FALSE(resumedEarly);
  std::vector<int> expected(kPerThread);
  for (int i = 0; i < kPerThread; ++i) expected[i] = i;
  EXPECT_EQ(ranA, expected);  // one thread's actions run in the order posted
  EXPECT_EQ(ranB, expected);
  EXPECT_EQ(q.actionCount(), 2 * kPerThread);
}

TEST(MainThreadQueue, FailingActionReleasesItsPosterAndLaterActionsRun) {
  Log::SetStderr(false);
  MainThreadQueue q;
  std::atomic<int> stage{0};
  PostResult first = PostResult::Done, second = PostResult::Failed;
  bool laterRan = false;
  std::thread t([&] {
    first = q.Post([] { throw std::runtime_error("broken texture"); });
    second = q.Post([&] { laterRan = true; });
    stage = 1;
  });
  DrainUntil(q, [&] { return stage == 1; });
  t.join();
  Log::SetStderr(true);
  EXPECT_EQ(first, PostResult::Failed);
  EXPECT_EQ(second, PostResult::Done);
  EXPECT_TRUE(laterRan);
}

TEST(MainThreadQueue, ActionsPostedDuringADrainRunInTheSameFrame) {
  MainThreadQueue q;
  std::atomic<int> posted{0};
  std::atomic<bool> stop{false};
  // Three posters, each posting as soon as its last action ran; one drain call must serve a post
  // that arrives while it runs, so every action of a burst finishes within few drains.
  std::vector<std::thread> ts;
  for (int k = 0; k < 3; ++k)
    ts.emplace_back([&] {
      for (int i = 0; i < 5 && !stop; ++i)
        if (q.Post([] { Tasks::SleepMs(2); }) == PostResult::Done) ++posted;
    });
  DrainUntil(q, [&] { return posted == 15; });
  stop = true;
  for (auto& t : ts) t.join();
  EXPECT_EQ(posted, 15);
}

TEST(MainThreadQueue, ClosedQueueCancelsWaitingAndLaterPosts) {
  auto q = std::make_unique<MainThreadQueue>();
  std::atomic<bool> waiting{false};
  PostResult pending = PostResult::Done;
  bool ran = false;
  std::thread t([&] {
    waiting = true;
    pending = q->Post([&] { ran = true; });
  });
  while (!waiting || q->pending() == 0) Tasks::SleepMs(1);
  q->Close();  // its owner went away with the scene, before any drain
  t.join();
  EXPECT_EQ(pending, PostResult::Cancelled);
  EXPECT_FALSE(ran);
  PostResult later = PostResult::Done;
  std::thread t2([&] { later = q->Post([] {}); });
  t2.join();  // returns at once, no drain needed
  EXPECT_EQ(later, PostResult::Cancelled);
}

TEST(MainThreadQueue, CancelAllEndsTasksWaitingForADrainThatNeverComes) {
  MainThreadQueue a, b;
  std::atomic<int> cancelled{0};
  for (MainThreadQueue* q : {&a, &b})
    Tasks::Run("poster", [q, &cancelled] {
      while (q->Post([] {}) != PostResult::Cancelled) {
      }
      ++cancelled;
    });
  while (a.pending() == 0 || b.pending() == 0) Tasks::SleepMs(1);
  Tasks::CancelAll();  // no drain: without it both would wait for ever
  EXPECT_EQ(cancelled, 2);
  EXPECT_EQ(Tasks::Running(), 0);
}
