#pragma once
// Writing SQL values straight into JSON text, byte for byte as nlohmann::json's dump writes them
// (no ASCII escaping; text that is not valid UTF-8 has its bad bytes replaced by U+FFFD), without
// building a JSON value first.
#include <cstdint>
#include <string>
#include <string_view>

namespace sanvelora::sql {

// Appends `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);
void append_json_integer(std::string& out, std::int64_t value);
// NaN and the infinities are written as null.
void append_json_real(std::string& out, double value);

}  // namespace sanvelora::sql
