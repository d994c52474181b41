/*
 * Decodes with libsodium and accepts the result only when the whole text was consumed.
 */
#include "services/updater/base64.hh"

#include <sodium.h>

namespace sanvelora::updater {

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  // Four characters give at most three bytes, and the extra 3 cover a division remainder: 8
  // characters reserve 9 bytes, and len trims the surplus.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

}  // namespace sanvelora::updater
