/*
 * Splits a scope text at Unicode white space by asking at each position how many bytes of white
 * space start there, and copying one byte into the current piece when there are none.
 */
#include "google/scopes.hh"

namespace sanvelora::google {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length in bytes of the white-space character at the start of `text`, or 0.
std::size_t white_space_at(std::string_view text) {
  // The cast keeps bytes from 0x80 up from becoming negative where char is signed. `text` must not
  // be empty, since b(0) is read at once.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (b(0) < 0x80) return is_white_space(b(0)) ? 1 : 0;
  if (b(0) >= 0xC2 && b(0) <= 0xDF && text.size() >= 2 && (b(1) & 0xC0) == 0x80) {
    return is_white_space(char32_t((b(0) & 0x1F) << 6 | (b(1) & 0x3F))) ? 2 : 0;
  }
  if (b(0) >= 0xE0 && b(0) <= 0xEF && text.size() >= 3 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80) {
    // For example, E2 80 8A gives 0x2000 | 0 | 0x0A = 0x200A, a space of 3 bytes.
    return is_white_space(char32_t((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F))) ? 3 : 0;
  }
  return 0;
}

}  // namespace

std::vector<std::string> split_scopes(std::string_view text) {
  std::vector<std::string> scopes;
  std::string piece;
  while (!text.empty()) {
    const std::size_t space = white_space_at(text);
    if (space > 0) {
      if (!piece.empty()) scopes.push_back(std::move(piece));
      // A moved-from string has no specified content, so it is emptied before the next piece.
      piece.clear();
      text.remove_prefix(space);
    } else {
      piece += text.front();
      text.remove_prefix(1);
    }
  }
  if (!piece.empty()) scopes.push_back(std::move(piece));
  return scopes;
}

}  // namespace sanvelora::google
