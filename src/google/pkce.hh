#pragma once
// The PKCE values and the state of one sign-in attempt, in base64url without padding.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sanvelora::google {

struct PkceValues {
  std::string verifier;   // 32 random bytes: 43 characters
  std::string challenge;  // SHA-256 of the verifier's characters: 43 characters
  std::string state;      // 16 random bytes: 22 characters
};

// base64url (RFC 4648 section 5) with the trailing "=" left off.
std::string base64url(std::span<const std::uint8_t> bytes);

// The S256 challenge of a verifier.
std::string code_challenge(std::string_view verifier);

// Fresh values from the system's cryptographic random source.
PkceValues make_pkce_values();

}  // namespace sanvelora::google
