#include "base/serial_worker.hh"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sanvelora {
namespace {

TEST(SerialWorker, RunsTasksOneAtATimeInPostingOrderOnOneThread) {
  // Awake or asleep between tasks, and posted in bursts or one by one after pauses (each of which
  // the staying-awake worker may or may not outlast).
  for (const auto stay_awake : {std::chrono::microseconds(0), std::chrono::microseconds(300)}) {
    SCOPED_TRACE(stay_awake.count());
    std::vector<int> order;  // touched only by the worker's tasks
    std::atomic<int> running{0};
    bool overlapped = false;
    std::vector<std::thread::id> threads;
    {
      SerialWorker worker("test-worker", stay_awake);
      for (int i = 0; i < 200; ++i) {
        worker.post([&, i] {
          if (running.fetch_add(1) != 0) overlapped = true;
          if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          order.push_back(i);
          threads.push_back(std::this_thread::get_id());
          running.fetch_sub(1);
        });
        if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 3) * (i % 7)));
      }
    }  // destruction runs what is still queued
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
    for (const auto& id : threads) EXPECT_EQ(id, threads.front());
    EXPECT_NE(threads.front(), std::this_thread::get_id());
  }
}

TEST(SerialWorker, StopsWhileStayingAwakeWithoutWaitingItOut) {
  using namespace std::chrono_literals;
  std::atomic<bool> ran{false};
  const auto start = std::chrono::steady_clock::now();
  {
    SerialWorker worker("test-worker", std::chrono::microseconds(30s));
    worker.post([&] { ran = true; });
    std::this_thread::sleep_for(20ms);  // the worker is now looking for a next task
  }
  EXPECT_TRUE(ran.load());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(SerialWorker, GoesOnAfterATaskThrows) {
  std::atomic<int> after{0};
  {
    SerialWorker worker("test-worker");
    worker.post([] { throw std::runtime_error("broken task"); });
    worker.post([&] { after = 1; });
  }
  EXPECT_EQ(after.load(), 1);
}

TEST(SerialWorker, WaitsForATaskOnlyWhenItWasIdle) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    bool busy_before;                      // a task of 200 ms is queued first
    std::chrono::microseconds stay_awake;  // of the worker
    std::chrono::milliseconds task_time;   // how long the posted task takes
    std::chrono::milliseconds limit;
    bool finished;  // what the call answers
    bool waited;    // the call returned only after the task ran
  };
  const Case cases[] = {
      {"idle, short task", false, 0us, 0ms, 5000ms, true, true},
      {"idle and awake, short task", false, 5000us, 0ms, 5000ms, true, true},
      {"idle, task longer than the limit", false, 0us, 200ms, 10ms, false, false},
      {"busy", true, 0us, 0ms, 5000ms, false, false},
      {"busy and awake", true, 5000us, 0ms, 5000ms, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> ran{false};
    SerialWorker worker("test-worker", c.stay_awake);
    if (c.stay_awake.count() > 0) std::this_thread::sleep_for(2ms);  // the worker is up and looking
    if (c.busy_before) worker.post([] { std::this_thread::sleep_for(200ms); });
    const auto start = std::chrono::steady_clock::now();
    const bool finished = worker.post_and_wait_if_idle(
        [&] {
          std::this_thread::sleep_for(c.task_time);
          ran = true;
        },
        std::chrono::microseconds(c.limit));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(ran.load(), c.waited);
    EXPECT_LT(took, 150ms);  // a busy worker is not waited for, a slow task only up to the limit
  }
}

}  // namespace
}  // namespace sanvelora
