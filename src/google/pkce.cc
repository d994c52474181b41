/*
 * Makes the random values of a sign-in attempt and derives the challenge from the verifier. Random
 * bytes become URL-safe text first, and the challenge is then the hash of that text, so the
 * verifier must be final before it is hashed.
 */
#include "google/pkce.hh"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

#include "base/base64.hh"

namespace sanvelora::google {

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> random_bytes() {
  std::array<std::uint8_t, N> bytes{};
  // Throwing here keeps the zero-filled array from being used as if it were random.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return bytes;
}

}  // namespace

std::string base64url(std::span<const std::uint8_t> bytes) {
  std::string text = base64_encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  // The bytes FB FF BF encode to "+/+/" and leave here as "-_-_".
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

std::string code_challenge(std::string_view verifier) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  return base64url(digest);
}

PkceValues make_pkce_values() {
  PkceValues values;
  values.verifier = base64url(random_bytes<32>());
  values.challenge = code_challenge(values.verifier);
  values.state = base64url(random_bytes<16>());
  return values;
}

}  // namespace sanvelora::google
