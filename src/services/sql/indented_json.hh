#pragma once
// Writing the values of result rows straight into JSON text as the interface's
// JSON.stringify(value, null, 2) writes the same values once a select's answer is parsed: text as
// it stands, only what JSON must escape escaped (text that is not valid UTF-8 with its bad bytes
// replaced by U+FFFD, as the select's answer has them); integers and reals as the interface
// prints a number (integers past 2^53 become the nearest double there); a blob as its list of
// bytes; two spaces a level. A file the host writes from such rows is then the very text the
// interface would have written from them, without the rows ever crossing to it.
#include <cstdint>
#include <string>
#include <string_view>

namespace sanvelora::sql {

// Appends `text` as a JSON string, quotes included.
void append_indented_string(std::string& out, std::string_view text);
// The interface's text of a number: the shortest digits that read back as `value`, in plain
// notation for magnitudes from 1e-6 up to 1e21, else as d.ddde±x; NaN and the infinities as null.
void append_script_number(std::string& out, double value);
void append_script_integer(std::string& out, std::int64_t value);
// A new line and the indentation of `depth` levels.
void append_line_at(std::string& out, int depth);

}  // namespace sanvelora::sql
