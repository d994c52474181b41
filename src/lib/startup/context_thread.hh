#pragma once
// A thread with a chosen stack size and name, joined by its owner (std::thread cannot set either).
#include <pthread.h>

#include <functional>
#include <string>

#include "base/result.hh"

namespace sanvelora::startup {

// Runs `body` on a new thread with `stack_bytes` of stack, named `name` (at most 15 bytes), and
// waits for it. Fails when the thread cannot be created.
Result<void> run_on_sized_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> body);

}  // namespace sanvelora::startup
