#pragma once
// Standard base64 (with padding), the encoding of minisign keys and signatures and of the
// manifest's signature member.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sanvelora::updater {

// The decoded bytes, or nothing when `text` is not entirely valid base64.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace sanvelora::updater
