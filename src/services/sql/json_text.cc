/*
 * Turns text and numbers into JSON by appending to a string the caller owns. Text is first checked
 * as UTF-8: malformed text is handed to the JSON library, and well-formed text is scanned once,
 * copying plain runs whole and escaping the rest. That check is also what lets the scan decode
 * multi-byte sequences without testing bounds again.
 */
#include "services/sql/json_text.hh"

#include <charconv>

#include <nlohmann/json.hpp>

namespace sanvelora::sql {

// Takes the sequence length from the lead byte, then checks the bytes that follow. C0 and C1 are
// refused as leads because they could only begin overlong forms.
bool well_formed_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra = 0;
    // Only the second byte's range depends on the lead: E0 and F0 raise the lower limit to shut
    // out overlong forms, ED lowers the upper one to shut out surrogates, and F4 to stop at
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Must come before p[1] is read: a final C3 has extra = 1 but only one byte left, so it is
    // refused here.
    if (end - p <= extra) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int k = 2; k <= extra; ++k) {
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    }
    p += extra + 1;
  }
  return true;
}

bool append_short_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return true;
    case '\\': out += "\\\\"; return true;
    case '\b': out += "\\b"; return true;
    case '\f': out += "\\f"; return true;
    case '\n': out += "\\n"; return true;
    case '\r': out += "\\r"; return true;
    case '\t': out += "\\t"; return true;
    default: return false;
  }
}

void append_json_string(std::string& out, std::string_view text) {
  if (!well_formed_utf8(text)) {
    // The rare bad text takes the library's own replacement, so the answer stays exactly its.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    return;
  }
  static constexpr char hex[] = "0123456789abcdef";
  const auto escape = [&](std::uint32_t unit) {
    out += "\\u";
    out += hex[(unit >> 12) & 0xF];
    out += hex[(unit >> 8) & 0xF];
    out += hex[(unit >> 4) & 0xF];
    out += hex[unit & 0xF];
  };
  out += '"';
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    if (c >= 0x80) {  // a well-formed sequence of 2 to 4 bytes
      const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      std::uint32_t point = c & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      if (point > 0xFFFF) {
        // U+1F600 less 10000 is F600; its upper bits give D83D and its low ten bits DE00.
        escape(0xD800 + ((point - 0x10000) >> 10));
        escape(0xDC00 + ((point - 0x10000) & 0x3FF));
      } else {
        escape(point);
      }
      // Skips the continuation bytes; the loop's own ++i steps past the last one.
      i += extra;
      plain = i + 1;
      continue;
    }
    plain = i + 1;
    if (!append_short_escape(out, c)) escape(c);  // the other controls and DEL
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

void append_json_integer(std::string& out, std::int64_t value) {
  // The longest value, the minimum, takes 20 characters, so the conversion always fits.
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

// The library keeps a real recognisable as one: 2.0 is written "2.0", where append_script_number
// gives "2".
void append_json_real(std::string& out, double value) { out += nlohmann::json(value).dump(); }

}  // namespace sanvelora::sql
