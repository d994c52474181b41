/*
 * Posts tasks to a SerialWorker and lets it go out of scope, which runs what is queued and joins
 * the thread, so the assertions after each inner block read results that no other thread can still
 * be changing.
 */
#include "services/sql/serial_worker.hh"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sanvelora::sql {
namespace {

TEST(SerialWorker, RunsTasksOneAtATimeInPostingOrderOnOneThread) {
  std::vector<int> order;  // touched only by the worker's tasks
  std::atomic<int> running{0};
  bool overlapped = false;
  std::vector<std::thread::id> threads;
  {
    SerialWorker worker("test-worker");
    for (int i = 0; i < 200; ++i) {
      worker.post([&, i] {
        // A count other than 0 before the add means another task was inside its body at that
        // moment.
        if (running.fetch_add(1) != 0) overlapped = true;
        // Tasks 0, 50, 100 and 150 linger, so later ones pile up behind a slow one.
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
        running.fetch_sub(1);
      });
    }
  }  // destruction runs what is still queued
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(overlapped);
  for (const auto& id : threads) EXPECT_EQ(id, threads.front());
  EXPECT_NE(threads.front(), std::this_thread::get_id());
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

}  // namespace
}  // namespace sanvelora::sql
