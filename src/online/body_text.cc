/*
 * Makes valid UTF-8 out of raw reply bytes by one of two routes. body_text lowers the name that
 * charset_of finds; a name other than UTF-8 goes to iconv, and without a name, or with one iconv
 * cannot open, the bytes go through the UTF-8 check here. Both routes replace one undecodable byte
 * at a time and go on, so bad input never fails the call.
 */
#include "online/body_text.hh"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace sanvelora::online {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_sequence(std::string_view text) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // `text` must not be empty, since this byte is read before any size check; the loop in utf8_text
  // ensures that.
  const unsigned char first = b(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    // The narrower second-byte range shuts out overlong forms here, and values above U+10FFFF
    // after F4.
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return length;
}

std::string utf8_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t n = utf8_sequence(bytes);
    if (n == 0) {
      out += replacement;
      // Only one byte is skipped, so the scan can pick up again at the next lead byte. ED A0 80
      // fails at ED, then at A0 and at 80, giving three replacements.
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    }
  }
  return out;
}

struct Converter {
  iconv_t cd;
  ~Converter() { iconv_close(cd); }
};

// Through iconv; false when the charset is unknown.
bool converted_text(std::string_view bytes, const std::string& charset, std::string& out) {
  const iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Taken over only after the open succeeded, so iconv_close never gets the -1 handle.
  Converter owner{cd};
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t done = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    // A full buffer is no decoding error: iconv has moved `in` past what it converted, so the next
    // round goes on from there.
    if (errno == E2BIG) continue;
    // A byte that does not decode (or a sequence cut off at the end) stands as U+FFFD.
    out += replacement;
    ++in;
    --in_left;
    // Puts the converter back in its initial state, so that a shift state from before the bad byte
    // does not affect what follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

}  // namespace

std::string charset_of(std::string_view content_type) {
  std::size_t at = content_type.find(';');
  while (at != std::string_view::npos) {
    std::string_view rest = content_type.substr(at + 1);
    const auto next = rest.find(';');
    const std::string_view parameter = trim(rest.substr(0, next));
    const auto eq = parameter.find('=');
    if (eq != std::string_view::npos && lower(trim(parameter.substr(0, eq))) == "charset") {
      std::string_view value = trim(parameter.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    // `next` counts from just after the current semicolon. In "text/html; q=1; charset=UTF-16" the
    // first one is at 9 and `next` is 4, so the second is at 9 + 1 + 4 = 14.
    at = next == std::string_view::npos ? next : at + 1 + next;
  }
  return {};
}

std::string body_text(const std::vector<std::uint8_t>& body, std::string_view content_type) {
  const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
  const std::string charset = lower(charset_of(content_type));
  if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
    std::string out;
    if (converted_text(bytes, charset, out)) return out;
  }
  return utf8_text(bytes);
}

}  // namespace sanvelora::online
