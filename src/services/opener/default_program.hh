#pragma once
// Opening an address with the desktop's default program for it, through GIO (never a shell).
// Main thread only: callers elsewhere hand the call to the main loop (shell::run_on_main).
#include <string>

#include "base/result.hh"

namespace sanvelora::opener {

// Returns once the desktop has taken the request, without waiting for the program; fails with
// GIO's description when no program takes it.
Result<void> open_with_default_program(const std::string& uri);

}  // namespace sanvelora::opener
