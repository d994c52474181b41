/*
 * Checks the suffix rule on literal paths, then the link lookup on the test binary itself.
 */
#include "base/program_path.hh"

#include <gtest/gtest.h>

namespace sanvelora {
namespace {

TEST(ProgramPath, DropsTheSuffixOfAReplacedFileOnly) {
  EXPECT_EQ(without_deleted_suffix("/opt/app/sanvelora (deleted)"), "/opt/app/sanvelora");
  EXPECT_EQ(without_deleted_suffix("/opt/app/sanvelora"), "/opt/app/sanvelora");
  EXPECT_EQ(without_deleted_suffix("/opt/my (deleted) app/sanvelora"), "/opt/my (deleted) app/sanvelora");
  // A file whose own name ends in the mark loses just the one added to it.
  EXPECT_EQ(without_deleted_suffix("/opt/app/x (deleted) (deleted)"), "/opt/app/x (deleted)");
}

TEST(ProgramPath, NamesTheRunningTestProgram) {
  auto path = running_program_path();
  ASSERT_TRUE(path.ok()) << path.error();
  // canonical resolves the same link independently.
  EXPECT_EQ(path.value(), std::filesystem::canonical("/proc/self/exe"));
}

}  // namespace
}  // namespace sanvelora
