/*
 * Checks that FileHandles closes a descriptor when both the table and the last holder have let go,
 * and that it takes ids from a given source. Whether a descriptor is open is asked of the kernel,
 * by its raw number.
 */
#include "services/fs/file_handles.hh"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace sanvelora::fs_service {
namespace {

UniqueFd dev_null() { return UniqueFd(::open("/dev/null", O_WRONLY | O_CLOEXEC)); }

// Only EBADF means closed; a different fcntl error still counts as open.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(FileHandles, ClosesTheDescriptorOnlyWhenTheLastHolderLetsGo) {
  FileHandles handles;
  const std::uint32_t a = handles.add(dev_null());
  const std::uint32_t b = handles.add(dev_null());
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_EQ(handles.size(), 2u);

  auto held = handles.find(a);
  ASSERT_NE(held, nullptr);
  const int fd = held->get();
  EXPECT_TRUE(handles.close(a));
  EXPECT_FALSE(handles.close(a));  // already closed
  EXPECT_EQ(handles.find(a), nullptr);
  EXPECT_TRUE(is_open(fd));  // a write in progress keeps its descriptor
  // Nothing may open a file between this reset and the check: the kernel reuses the lowest free
  // number, and `fd` could look open again.
  held.reset();
  EXPECT_FALSE(is_open(fd));
  EXPECT_EQ(handles.size(), 1u);
  EXPECT_FALSE(handles.close(9999));  // not ours: the shell tries other resource kinds
}

TEST(FileHandles, TakesIdsFromTheShellsSourceWhenGivenOne) {
  std::uint32_t next = 500;
  FileHandles handles([&] { return next++; });
  EXPECT_EQ(handles.add(dev_null()), 500u);
  EXPECT_EQ(handles.add(dev_null()), 501u);
}

}  // namespace
}  // namespace sanvelora::fs_service
