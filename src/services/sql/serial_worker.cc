#include "services/sql/serial_worker.hh"

#include <pthread.h>

#include <utility>

namespace sanvelora::sql {

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)), thread_([this] { loop(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SerialWorker::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    ++posted_;
  }
  wake_.notify_one();
}

bool SerialWorker::post_and_wait_if_idle(std::function<void()> task, std::chrono::microseconds limit) {
  std::unique_lock lock(mutex_);
  const bool idle = queue_.empty() && !running_;
  queue_.push_back(std::move(task));
  const std::uint64_t ticket = ++posted_;
  lock.unlock();
  wake_.notify_one();
  if (!idle) return false;
  lock.lock();
  return finished_.wait_for(lock, limit, [&] { return done_ >= ticket; });
}

void SerialWorker::loop() {
  ::pthread_setname_np(::pthread_self(), name_.substr(0, 15).c_str());
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
    }
    try {
      task();
    } catch (...) {
      // The task's own responder, dropped with it, answers its caller; the worker lives on.
    }
    task = nullptr;  // what it holds is released before it counts as done
    {
      std::lock_guard lock(mutex_);
      running_ = false;
      ++done_;
    }
    finished_.notify_all();
  }
}

}  // namespace sanvelora::sql
