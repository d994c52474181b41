#pragma once
// The command dispatcher: the one entry through which pages reach the host's own 18 commands.
#include <functional>

#include "shell/invocation.hh"

namespace sanvelora::dispatch {

struct DispatchContext {
  // Runs a task on the shell's async runtime; the task answers its invocation itself.
  std::function<void(std::function<void()>)> spawn_task;
};

// True when `inv.name` is one of the 18 commands, compared exactly; the invocation is then answered
// now (at-once commands) or by the task that was started. False leaves `inv` untouched for the
// shell to answer that the command was not found.
bool invoke_handler(shell::Invocation& inv, const DispatchContext& ctx);

// The greeting of `greet`.
std::string greeting(const std::string& name);

}  // namespace sanvelora::dispatch
