#pragma once
// Standard base64 (RFC 4648, the "+/" alphabet, with "=" padding): screenshots and raw bridge
// replies are written in it, minisign keys and signatures come in it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// The decoded bytes, or nothing when `text` is not entirely canonical padded base64 (a length that
// is not a multiple of four, a character outside the alphabet, misplaced padding, or set bits in
// the padding).
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace sanvelora
