#pragma once
// A thread of its own that runs posted tasks one at a time, in the order they were posted.
// Destruction runs the tasks still queued, then joins the thread.
#include <condition_variable>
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

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::string name_;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace sanvelora::sql
