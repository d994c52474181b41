#include "services/process/close_on_exec.hh"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/unique_fd.hh"

namespace sanvelora::process {
namespace {

bool close_on_exec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// Two pipe ends without close-on-exec, and a descriptor below `first` that must stay as it is.
TEST(CloseOnExec, MarksEveryDescriptorFromTheFirstUpAndClosesNone) {
  using Mark = Result<void> (*)(int);
  for (Mark mark : {&mark_close_on_exec_from, &mark_listed_close_on_exec_from}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const UniqueFd read_end(ends[0]), write_end(ends[1]);
    const int first = std::min(ends[0], ends[1]) + 1;
    const int lower = std::min(ends[0], ends[1]);
    const int higher = std::max(ends[0], ends[1]);
    ASSERT_FALSE(close_on_exec(lower));
    ASSERT_FALSE(close_on_exec(higher));

    auto marked = mark(first);
    ASSERT_TRUE(marked.ok()) << marked.error();
    EXPECT_TRUE(close_on_exec(higher));
    EXPECT_FALSE(close_on_exec(lower));
    // Still open and working.
    EXPECT_EQ(::write(write_end.get(), "x", 1), 1);
    char c = 0;
    EXPECT_EQ(::read(read_end.get(), &c, 1), 1);
  }
}

}  // namespace
}  // namespace sanvelora::process
