#include <cstdio>
#include <cstdlib>

#include "lib/startup/startup.hh"

int main(int argc, char** argv) {
  const int status = sanvelora::run(argc, argv);
  // No orderly tear-down: the database and the services are left to the end of the process.
  std::fflush(nullptr);
  std::_Exit(status);
}
