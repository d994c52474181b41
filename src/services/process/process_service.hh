#pragma once
// The process service: restarting the program (into a newly installed version) and exiting.
#include <string>

#include "shell/shell.hh"

namespace sanvelora::process {

// Records the running program's path and arguments; called once at start-up, before an update can
// replace the file (after which /proc/self/exe names the replaced file).
void remember_program(int argc, char** argv);

shell::HostService process_service(shell::Shell& shell);

}  // namespace sanvelora::process
