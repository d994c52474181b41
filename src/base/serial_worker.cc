#include "base/serial_worker.hh"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace sanvelora {

namespace {

// Yields until `ready` holds or `limit` has passed; answers whether it holds.
template <typename Ready>
bool awake_until(Ready ready, std::chrono::microseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::sched_yield();
  }
  return true;
}

}  // namespace

SerialWorker::SerialWorker(std::string name, std::chrono::microseconds stay_awake)
    : stay_awake_(stay_awake), name_(std::move(name)), thread_([this] { loop(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::pair<bool, std::uint64_t> SerialWorker::enqueue(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  const bool idle = queue_.empty() && !running_;
  queue_.push_back(std::move(task));
  const std::uint64_t ticket = posted_.load() + 1;
  posted_ = ticket;
  const bool asleep = sleeping_;
  lock.unlock();
  if (asleep) wake_.notify_one();
  return {idle, ticket};
}

void SerialWorker::post(std::function<void()> task) { enqueue(std::move(task)); }

bool SerialWorker::post_and_wait_if_idle(std::function<void()> task, std::chrono::microseconds limit) {
  const auto [idle, ticket] = enqueue(std::move(task));
  if (!idle) return false;
  return awake_until([this, ticket = ticket] { return done_.load() >= ticket; }, limit);
}

std::function<void()> SerialWorker::next_task() {
  const std::uint64_t taken = done_.load();  // every task posted so far has been run
  awake_until([&] { return posted_.load() != taken || stopping_.load(); }, stay_awake_);
  std::unique_lock lock(mutex_);
  sleeping_ = true;
  wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
  sleeping_ = false;
  if (queue_.empty()) return nullptr;  // stopping, and nothing left to run
  std::function<void()> task = std::move(queue_.front());
  queue_.pop_front();
  running_ = true;
  return task;
}

void SerialWorker::loop() {
  ::pthread_setname_np(::pthread_self(), name_.substr(0, 15).c_str());
  while (std::function<void()> task = next_task()) {
    try {
      task();
    } catch (...) {
      // The task's own responder, dropped with it, answers its caller; the worker lives on.
    }
    task = nullptr;  // what it holds is released before it counts as done
    std::lock_guard lock(mutex_);
    running_ = false;
    done_ = done_.load() + 1;
  }
}

}  // namespace sanvelora
