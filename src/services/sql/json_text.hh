#pragma once
// Writing SQL values straight into JSON text, byte for byte as nlohmann::json's dump writes them
// with ASCII escaping (every character past U+007E as \uXXXX, a surrogate pair past U+FFFF; text
// that is not valid UTF-8 has its bad bytes replaced by U+FFFD), without building a JSON value
// first. An answer of ASCII alone crosses to the page much faster: the webview copies it as one
// byte a character, where a single character past U+00FF makes the whole text two bytes a
// character at every step, and the page's strings taken from it as well.
#include <cstdint>
#include <string>
#include <string_view>

namespace sanvelora::sql {

// Whether `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool well_formed_utf8(std::string_view text);

// Appends the two-character escape JSON has for `c` (a quote, a backslash, \b \f \n \r \t);
// false, appending nothing, for any other byte.
bool append_short_escape(std::string& out, unsigned char c);

// Appends `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);
void append_json_integer(std::string& out, std::int64_t value);
// NaN and the infinities are written as null.
void append_json_real(std::string& out, double value);

}  // namespace sanvelora::sql
