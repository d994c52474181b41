#pragma once
// The process's start-up sequence.

namespace sanvelora::startup {

// Builds the host runtime, registers the host services in their fixed order, installs the set-up
// hook, the menu listener and the command dispatcher, builds the application context on its own
// thread, runs the window event loop and, once it ends, lets the SQL service finish what its
// connections hold (for a few seconds at most). Answers the loop's exit status; every fatal
// failure ends the process with status 101 and a message naming the step.
int run(int argc, char** argv);

}  // namespace sanvelora::startup
