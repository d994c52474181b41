#pragma once
// The files Element Send Keys chooses for a file input: the text names them, one absolute path a
// line; each is read here, as the account that runs the program (the only one the server serves),
// and handed to the page as its name and bytes. A path that is not absolute or not a readable
// file, or more than one for an input that takes one, is "invalid argument".
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "services/webdriver/failure.hh"

namespace sanvelora::webdriver {

// The largest file handed to a page (the page holds it whole).
inline constexpr std::size_t chosen_file_limit = 64u << 20;

// [{"name": file name, "data": base64 of the bytes}, …] in the order given.
Result<nlohmann::json, Failure> read_chosen_files(const std::string& text, bool multiple);

}  // namespace sanvelora::webdriver
