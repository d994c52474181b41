// The SQL test program as the interface's Node tests drive it: one JSON request per line in, one
// answer per line out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the program on `requests` in a data folder of its own and answers its lines, by id.
std::map<int, Json> run_test_host(const std::vector<std::string>& requests) {
  const fs::path dir = fs::temp_directory_path() / ("sql-test-host-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream in(dir / "in.txt");
    for (const auto& line : requests) in << line << "\n";
  }
  const std::string command = "XDG_DATA_HOME='" + dir.string() + "' '" SANVELORA_SQL_TEST_HOST "' < '" +
                              (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::map<int, Json> answers;
  std::ifstream out(dir / "out.txt");
  for (std::string line; std::getline(out, line);) {
    const Json answer = Json::parse(line);
    answers[answer["id"].is_number() ? answer["id"].get<int>() : -1] = answer;
  }
  fs::remove_all(dir);
  return answers;
}

TEST(SqlTestHost, AnswersALineItCannotDecodeUnderItsIdAndGoesOn) {
  const auto answers = run_test_host({
      R"json({"id":1,"op":"load","args":{"db":"sqlite:patients.db"}})json",
      R"json({"id":2,"op":"execute","args":{"db":"sqlite:patients.db","query":"CREATE TABLE t (v TEXT)"}})json",
      // Half of an emoji, then a whole one.
      R"json({"id":3,"op":"execute","args":{"db":"sqlite:patients.db","query":"INSERT INTO t VALUES ($1)","values":["a\ud83d"]}})json",
      R"json({"id":4,"op":"execute","args":{"db":"sqlite:patients.db","query":"INSERT INTO t VALUES ($1)","values":["a\ud83d\ude00"]}})json",
      R"json({"id":5,"op":"select","args":{"db":"sqlite:patients.db","query":"SELECT v FROM t"}})json",
  });
  ASSERT_EQ(answers.size(), 5u);
  ASSERT_TRUE(answers.at(3).contains("error")) << answers.at(3).dump();
  const std::string error = answers.at(3)["error"];
  EXPECT_TRUE(error.starts_with("the request could not be decoded: ")) << error;
  EXPECT_NE(error.find("surrogate"), std::string::npos) << error;
  EXPECT_EQ(answers.at(5)["ok"], Json::parse(R"([{"v":"a\ud83d\ude00"}])"));
}

}  // namespace
