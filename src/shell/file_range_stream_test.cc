/*
 * Reads ranges of a temporary file through the stream and compares them with the same slice of the
 * text written to it. Blocking reads cover the limits of the range and a file cut short, and an
 * asynchronous read driven by the default main context covers polling.
 */
#include "shell/file_range_stream.hh"

#include <fcntl.h>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/testing/temp_dir.hh"

namespace sanvelora::shell {
namespace {

// Reads the stream to its end as WebKit does, in steps of `step` bytes.
std::string read_through(GInputStream* stream, std::size_t step) {
  std::string text;
  std::string buffer(step, '\0');
  for (;;) {
    // Reset on each round, because GLib expects an error pointer to be null when a call starts.
    GError* error = nullptr;
    const gssize n = g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &error);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (error) g_error_free(error);
    if (n <= 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

class FileRangeStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // The letters repeat every 26 bytes, so a read from a slightly wrong offset gives different
    // text.
    for (int i = 0; i < 5000; ++i) content_ += static_cast<char>('a' + i % 26);
    std::ofstream(dir_ / "file", std::ios::binary) << content_;
  }
  UniqueFd open_file() { return UniqueFd(::open((dir_ / "file").c_str(), O_RDONLY | O_CLOEXEC)); }
  testing::TempDir dir_;
  std::string content_;
};

TEST_F(FileRangeStream, GivesTheRangeAndNoMore) {
  // The whole file, a middle part, the last byte, an empty range, and an end that is no multiple
  // of the 1000-byte step.
  for (const auto& [from, to] :
       std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 5000}, {10, 20}, {4999, 5000}, {3, 3}, {0, 4096}}) {
    auto stream = file_range_stream(open_file(), from, to);
    EXPECT_EQ(read_through(stream.get(), 1000), content_.substr(from, to - from)) << from << "-" << to;
  }
}

TEST_F(FileRangeStream, EndsWhereAShortenedFileNowEnds) {
  auto stream = file_range_stream(open_file(), 4000, 5000);
  ::truncate((dir_ / "file").c_str(), 4500);
  // The 500 bytes left come as seven reads of 64 and one of 52; the next pread returns 0 and ends
  // the stream.
  EXPECT_EQ(read_through(stream.get(), 64), content_.substr(4000, 500));
}

TEST_F(FileRangeStream, IsReadAsynchronouslyWithoutWaiting) {
  auto stream = file_range_stream(open_file(), 100, 200);
  ASSERT_TRUE(G_IS_POLLABLE_INPUT_STREAM(stream.get()));
  EXPECT_TRUE(g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(stream.get())));
  struct Read {
    std::string buffer = std::string(4096, '\0');
    // A value no read returns (-1 is failure, 0 the end), so the loop below can tell that the
    // callback has not run yet.
    gssize n = -2;
  } read;
  g_input_stream_read_async(
      stream.get(), read.buffer.data(), read.buffer.size(), G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        static_cast<Read*>(data)->n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
      },
      &read);
  while (read.n == -2) g_main_context_iteration(nullptr, TRUE);
  // The buffer has room for 4096, but the range holds 100, and one read delivers them all.
  ASSERT_EQ(read.n, 100);
  EXPECT_EQ(read.buffer.substr(0, 100), content_.substr(100, 100));
}

}  // namespace
}  // namespace sanvelora::shell
