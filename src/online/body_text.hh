#pragma once
// A reply body as text for an error line: decoded by the charset of its Content-Type (UTF-8 when
// it names none or one this system does not know), with every byte that does not decode written as
// U+FFFD, line breaks kept.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora::online {

// The charset parameter of a Content-Type value ("text/plain; charset=\"ISO-8859-1\"" →
// "ISO-8859-1"), empty without one.
std::string charset_of(std::string_view content_type);

// The body as UTF-8 text.
std::string body_text(const std::vector<std::uint8_t>& body, std::string_view content_type);

}  // namespace sanvelora::online
