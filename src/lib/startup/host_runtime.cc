#include "lib/startup/host_runtime.hh"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace sanvelora::startup {

HostRuntime::HostRuntime() : work_(asio::make_work_guard(io_)) {
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { io_.run(); });
}

HostRuntime::~HostRuntime() {
  work_.reset();
  io_.stop();
  for (auto& t : workers_) t.join();
}

void spawn_command_task(std::function<void()> task) {
  // Created on first use; the process ends without tearing it down (see main).
  static asio::thread_pool pool(std::max(2u, std::thread::hardware_concurrency()));
  asio::post(pool, std::move(task));
}

}  // namespace sanvelora::startup
