#pragma once
// A thread of its own that runs posted tasks one at a time, in the order they were posted.
// Destruction runs the tasks still queued, then joins the thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sanvelora::sql {

class SerialWorker {
 public:
  // `name` is the thread's name as the system shows it (cut to 15 bytes).
  explicit SerialWorker(std::string name);
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues `task`. A task that throws is abandoned; the worker goes on with the next one.
  void post(std::function<void()> task);

  // Queues `task` and, when the worker had nothing queued or running, waits up to `limit` for it
  // to finish: a short task is then done when this returns, so its answer can leave with the
  // request that asked for it. A busy worker is not waited for. True when the task has finished.
  bool post_and_wait_if_idle(std::function<void()> task, std::chrono::microseconds limit);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
  std::uint64_t posted_ = 0;
  std::uint64_t done_ = 0;
  bool stopping_ = false;
  std::string name_;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace sanvelora::sql
