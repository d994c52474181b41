/*
 * Runs read_file_bytes against real files in a temporary folder that is created before each test
 * body and removed after it. The process id in the folder's name keeps parallel runs apart.
 */
#include "lib/commands/read_file_bytes.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace sanvelora::commands {
namespace {

namespace fs = std::filesystem;

class ReadFileBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("read-file-bytes-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReadFileBytes, AnswersTheWholeFileOrTheSystemsError) {
  {
    // The literal is split because \xff would otherwise take a, b and c as further hex digits, and
    // the length is given because the data starts with a NUL. The temporary stream closes at the
    // semicolon, before anything is read back.
    std::ofstream(dir_ / "bytes.bin", std::ios::binary)
        .write(
            "\0\x01\xff"
            "abc",
            6);
    std::ofstream(dir_ / "empty.bin");
  }
  EXPECT_EQ(read_file_bytes((dir_ / "bytes.bin").string()).value(),
            (std::vector<std::uint8_t>{0, 1, 255, 'a', 'b', 'c'}));
  EXPECT_TRUE(read_file_bytes((dir_ / "empty.bin").string()).value().empty());

  auto missing = read_file_bytes((dir_ / "nope").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

  auto folder = read_file_bytes(dir_.string());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
}

TEST_F(ReadFileBytes, RefusesAFifoInsteadOfWaitingOnIt) {
  const auto fifo = dir_ / "pipe";
  // Nothing opens this FIFO for writing, so a plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto r = read_file_bytes(fifo.string());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace sanvelora::commands
