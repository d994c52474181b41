#pragma once
// The host runtime (a multi-threaded async runtime with timers) that start-up builds and keeps for
// the life of the process, and the separate runtime on which task commands run.
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace sanvelora::startup {

class HostRuntime {
 public:
  // One worker per logical processor.
  HostRuntime();
  ~HostRuntime();
  HostRuntime(const HostRuntime&) = delete;
  HostRuntime& operator=(const HostRuntime&) = delete;

  asio::io_context& context() { return io_; }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> workers_;
};

// Runs a task command on the command runtime, created on first use with default settings.
void spawn_command_task(std::function<void()> task);

}  // namespace sanvelora::startup
