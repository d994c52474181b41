/*
 * Writes one line, flushes it because _Exit need not, and ends without running atexit handlers or
 * destructors.
 */
#include "base/fatal.hh"

#include <cstdio>
#include <cstdlib>

namespace sanvelora {

void fatal_stop(const char* step, const std::string& cause, std::source_location where) {
  std::fprintf(stderr, "sanvelora: fatal: %s failed: %s (%s:%u)\n", step, cause.c_str(), where.file_name(),
               static_cast<unsigned>(where.line()));
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace sanvelora
