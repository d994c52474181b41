/*
 * Runs read_chosen_files on real files in a temporary folder, comparing what it returns for one
 * path and for two, then checking that each unsuitable text ends in `invalid argument`.
 */
#include "services/webdriver/chosen_files.hh"

#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/temp_dir.hh"

namespace sanvelora::webdriver {
namespace {

TEST(ChosenFiles, ReadsEachNamedFileAndRefusesWhatIsNoFileOrTooMany) {
  testing::TempDir dir;
  std::ofstream(dir / "note.txt") << "hello";
  std::ofstream(dir / "b.csv") << "1,2";
  const std::string note = (dir / "note.txt").string();
  const std::string csv = (dir / "b.csv").string();

  auto one = read_chosen_files(note, false);
  ASSERT_TRUE(one) << one.error().message;
  // The whole array is compared, so an extra key or a full path in `name` would fail here too.
  EXPECT_EQ(one.value(), nlohmann::json::parse(R"([{"name":"note.txt","data":"aGVsbG8="}])"));
  // The line end after the last path must not count as a third, empty path.
  auto two = read_chosen_files(note + "\n" + csv + "\n", true);
  ASSERT_TRUE(two) << two.error().message;
  ASSERT_EQ(two.value().size(), 2u);
  EXPECT_EQ(two.value()[1]["name"], "b.csv");

  // Both paths in the first row exist, and the loop passes `multiple` as false, so only their
  // number can be the reason for that refusal.
  const std::string refused[][2] = {{note + "\n" + csv, "one file only"},
                                    {"note.txt", "a relative path"},
                                    {(dir / "missing").string(), "no such file"},
                                    {dir.path().string(), "a folder"},
                                    {"", "nothing named"}};
  for (const auto& [text, why] : refused) {
    auto r = read_chosen_files(text, false);
    ASSERT_FALSE(r) << why;
    EXPECT_EQ(r.error().code, code::invalid_argument) << why;
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
