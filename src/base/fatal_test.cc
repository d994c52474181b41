#include "base/fatal.hh"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace sanvelora {
namespace {

void announce_clean_up() { std::fprintf(stderr, "clean-up ran\n"); }

TEST(FatalStop, NamesTheStepTheCauseAndTheSourceLocationAndEndsAtOnceWith101) {
  // No clean-up of the process runs: other threads may still be using what it would tear down.
  EXPECT_EXIT(
      {
        std::atexit(announce_clean_up);
        fatal_stop("creating the window `main`", "no display");
      },
      ::testing::ExitedWithCode(101),
      "^sanvelora: fatal: creating the window `main` failed: no display \\(.*fatal_test\\.cc:[0-9]+\\)\n$");
}

}  // namespace
}  // namespace sanvelora
