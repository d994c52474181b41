#pragma once
// Marking the process's descriptors close-on-exec before it replaces itself with a new program:
// the new program does not inherit the automation server's socket or the display connection,
// while this one, should the exec fail, goes on with every descriptor still open.
#include "base/result.hh"

namespace sanvelora::process {

// Every descriptor from `first` up, through close_range(2); on a kernel without it (before 5.11),
// one by one from the list in /proc/self/fd. Fails with the system's text.
Result<void> mark_close_on_exec_from(int first);

// The one-by-one way, on its own (for kernels without close_range, and for its tests).
Result<void> mark_listed_close_on_exec_from(int first);

}  // namespace sanvelora::process
