#include <cstdio>
#include <cstdlib>

#include "lib/startup/startup.hh"

int main(int argc, char** argv) {
  const int status = sanvelora::startup::run(argc, argv);
  // run has let the SQL service finish; nothing else is torn down: the services and their threads
  // end with the process.
  std::fflush(nullptr);
  std::_Exit(status);
}
