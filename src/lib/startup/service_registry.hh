#pragma once
// The host services in their fixed registration order, and the access check the shell applies to
// their operations.
#include <chrono>
#include <cstdint>
#include <functional>

#include "lib/startup/host_runtime.hh"
#include "shell/shell.hh"

namespace sanvelora::startup {

struct ServiceOptions {
  int argc = 0;
  char** argv = nullptr;
  std::uint16_t automation_port = 4445;
  HostRuntime* runtime = nullptr;
};

// Core operations first, then: file system, dialogs, opener, SQL, updater, process, automation
// bridge, WebDriver automation server, usage analytics.
void register_host_services(shell::Shell& shell, const ServiceOptions& options);

// At the end of the process: lets the SQL service run what its connections still hold and close
// them, waiting at most `limit`. Answers whether everything was closed in time.
bool finish_host_services(std::chrono::milliseconds limit);

// The access decision of the command access table, for the shell.
std::function<shell::AccessDecision(const std::string&, const shell::Caller&)> access_check();

}  // namespace sanvelora::startup
