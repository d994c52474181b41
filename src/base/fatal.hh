#pragma once
// A fatal stop: one line naming the step that failed, the cause and the source location on the
// standard error stream, then the end of the process with status 101, at once (no clean-up runs,
// from whichever thread or callback the stop comes).
#include <source_location>
#include <string>

namespace sanvelora {

[[noreturn]] void fatal_stop(const char* step, const std::string& cause,
                             std::source_location where = std::source_location::current());

}  // namespace sanvelora
