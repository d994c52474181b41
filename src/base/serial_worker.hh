#pragma once
// A thread of its own that runs posted tasks one at a time, in the order they were posted.
// Destruction runs the tasks still queued, then joins the thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sanvelora {

class SerialWorker {
 public:
  // `name` is the thread's name as the system shows it (cut to 15 bytes). For `stay_awake` after
  // each task the thread keeps looking for the next one instead of going to sleep, so that a
  // request that follows soon is taken without the wake-up of a sleeping thread (tens of
  // microseconds); it yields its processor to any other thread that is ready meanwhile.
  explicit SerialWorker(std::string name, std::chrono::microseconds stay_awake = {});
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues `task`. A task that throws is abandoned; the worker goes on with the next one.
  void post(std::function<void()> task);

  // Queues `task` and, when the worker had nothing queued or running, waits up to `limit` for it
  // to finish: a short task is then done when this returns, so its answer can leave with the
  // request that asked for it. A busy worker is not waited for. True when the task has finished.
  // The wait looks for the end of the task without sleeping, yielding like the worker's.
  bool post_and_wait_if_idle(std::function<void()> task, std::chrono::microseconds limit);

  // Asked by a running task: whether more tasks are queued behind it.
  bool others_queued() const { return posted_.load() - done_.load() > 1; }

 private:
  // Queues `task` and wakes the thread if it sleeps; answers whether the worker was idle and the
  // task's ticket.
  std::pair<bool, std::uint64_t> enqueue(std::function<void()> task);
  // Waits for a task (awake for `stay_awake_`, then asleep); empty when stopping with none left.
  std::function<void()> next_task();
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
  bool sleeping_ = false;
  // Changed under the mutex; read without it by the loops that stay awake.
  std::atomic<std::uint64_t> posted_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stopping_{false};
  std::chrono::microseconds stay_awake_;
  std::string name_;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace sanvelora
