#include "services/sql/indented_json.hh"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "services/sql/json_text.hh"

namespace sanvelora::sql {

namespace {

// Integers the interface holds exactly: up to 2^53 either way.
constexpr std::int64_t exact_in_script = std::int64_t{1} << 53;

}  // namespace

void append_indented_string(std::string& out, std::string_view text) {
  if (!well_formed_utf8(text)) {
    // The rare bad text: the library's replacement, as the select's answer gives it, written out
    // as the interface writes the string it reads from that answer.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    if (append_short_escape(out, c)) continue;
    // The other controls.
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 0xF];
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

void append_script_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0) {  // -0 too
    out += '0';
    return;
  }
  if (value < 0) out += '-';
  // The shortest digits that read back as the value, the nearest of them where several do.
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(0, e));
  if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // where the point falls among the digits
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += n - 1 < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(n - 1));
  }
}

void append_script_integer(std::string& out, std::int64_t value) {
  if (value >= -exact_in_script && value <= exact_in_script) return append_json_integer(out, value);
  append_script_number(out, static_cast<double>(value));
}

void append_line_at(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(2 * depth), ' ');
}

}  // namespace sanvelora::sql
