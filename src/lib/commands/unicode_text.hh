#pragma once
// Text conversions for what the host hands to the interface and writes into shortcut files:
// file names on Linux are bytes, the interface speaks UTF-8 and shortcut files speak UTF-16.
#include <string>
#include <string_view>

namespace sanvelora::commands {

// The bytes as UTF-8 text: every byte sequence that is not well-formed UTF-8 (stray continuation
// bytes, truncated or overlong sequences, surrogates, values above U+10FFFF) becomes one U+FFFD per
// maximal bad subpart, so the result is always valid UTF-8 and valid text stays unchanged.
std::string lossy_utf8(std::string_view bytes);

// The text as UTF-16 code units, with characters beyond the BMP as surrogate pairs.
// Ill-formed input is read the way lossy_utf8 reads it.
std::u16string utf16_from_utf8(std::string_view text);

}  // namespace sanvelora::commands
