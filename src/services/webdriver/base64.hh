#pragma once
// Standard base64 (RFC 4648, with padding), for screenshots.
#include <cstdint>
#include <span>
#include <string>

namespace sanvelora::webdriver {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace sanvelora::webdriver
