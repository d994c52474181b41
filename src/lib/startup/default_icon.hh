#pragma once
// The default window icon: the program's icon at 16 × 16, four bytes a pixel (RGBA, rows from the
// top), rendered from the interface's icon when the program is built (tools/render_icon).
#include <array>
#include <cstdint>

namespace sanvelora::startup {

inline constexpr int default_icon_size = 16;
inline constexpr std::size_t default_icon_bytes = default_icon_size * default_icon_size * 4;

extern const std::array<std::uint8_t, default_icon_bytes> default_window_icon;

}  // namespace sanvelora::startup
