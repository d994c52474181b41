#include "base/random_hex.hh"

#include <random>

namespace sanvelora {

std::string random_hex(std::size_t length) {
  static constexpr char hex[] = "0123456789abcdef";
  std::random_device source;
  std::string text;
  text.reserve(length);
  while (text.size() < length) {
    // Each draw gives 32 random bits, eight digits' worth.
    for (unsigned bits = source(), n = 0; n < 8 && text.size() < length; ++n, bits >>= 4) text += hex[bits & 15];
  }
  return text;
}

}  // namespace sanvelora
