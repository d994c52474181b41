#pragma once
// The process's start-up sequence.

namespace sanvelora {

// Builds the host runtime, registers the host services in their fixed order, installs the set-up
// hook, the menu listener and the command dispatcher, builds the application context on its own
// thread, and runs the window event loop. Answers the loop's exit status; every fatal failure ends
// the process with status 101 and a message naming the step.
int run(int argc, char** argv);

}  // namespace sanvelora
