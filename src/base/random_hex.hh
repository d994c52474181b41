#pragma once
// Unguessable tokens: the bridge's per-view secrets and the WebDriver session ids.
#include <cstddef>
#include <string>

namespace sanvelora {

// `length` lowercase hexadecimal digits from the system's random source.
std::string random_hex(std::size_t length);

}  // namespace sanvelora
