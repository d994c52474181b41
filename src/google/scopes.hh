#pragma once
// The scopes a sign-in asks for, and how a granted scope text is split into its identifiers.
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora::google {

inline constexpr std::string_view calendar_scope = "https://www.googleapis.com/auth/calendar.events";
inline constexpr std::string_view drive_scope = "https://www.googleapis.com/auth/drive.file";
// "openid email", then the Calendar events scope and the Drive per-file scope, single spaces.
inline constexpr std::string_view requested_scopes =
    "openid email https://www.googleapis.com/auth/calendar.events https://www.googleapis.com/auth/drive.file";

// The pieces of `text` between Unicode white-space characters (U+0009 to U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), in order, empty
// pieces dropped. Bytes that are not UTF-8 are kept inside their piece.
std::vector<std::string> split_scopes(std::string_view text);

}  // namespace sanvelora::google
