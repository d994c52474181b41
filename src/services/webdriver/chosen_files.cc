/*
 * Reads the files named in a text, one path to a line, into a JSON list of names and base64
 * contents. Nothing partial is answered: the first path that fails a check ends the call with
 * "invalid argument".
 */
#include "services/webdriver/chosen_files.hh"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "base/base64.hh"

namespace sanvelora::webdriver {

Result<nlohmann::json, Failure> read_chosen_files(const std::string& text, bool multiple) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  // With `<=` a text ending in a newline gets one more pass at start == size, where substr gives
  // an empty line that is skipped.
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) paths.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (paths.empty()) return failure(code::invalid_argument, "no file is named");
  if (paths.size() > 1 && !multiple) {
    return failure(code::invalid_argument,
                   "the file input takes one file, and " + std::to_string(paths.size()) + " are named");
  }
  nlohmann::json files = nlohmann::json::array();
  for (const auto& p : paths) {
    const std::filesystem::path path(p);
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing, so it ends as a refusal.
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, ec)) {
      return failure(code::invalid_argument, "`" + p + "` is not the absolute path of a file");
    }
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (ec || size > chosen_file_limit) {
      return failure(code::invalid_argument, "`" + p + "` is larger than " + std::to_string(chosen_file_limit >> 20) +
                                                 " MiB or cannot be read");
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return failure(code::invalid_argument, "`" + p + "` cannot be read");
    files.push_back({{"name", path.filename().string()}, {"data", base64_encode(std::span(bytes))}});
  }
  return files;
}

}  // namespace sanvelora::webdriver
