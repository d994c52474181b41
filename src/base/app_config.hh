#pragma once
// The configuration compiled into the program: identity, the main window, the package information
// and the settings handed to host services.
#include <string_view>

namespace sanvelora::config {

inline constexpr std::string_view product_name = "Sanvelora";
inline constexpr std::string_view identifier = "com.tolmark.sanvelora";
std::string_view version();  // from the build (package.json), "1.13.0"

}  // namespace sanvelora::config
