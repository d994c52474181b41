#pragma once
// Minisign signatures, checked with libsodium: the public key, the signature file, and the check
// of a package against both. Two signature forms exist: "Ed" signs the file itself, "ED" signs the
// file's BLAKE2b-512 hash (what the signing tool writes by default, so that large files can be
// signed in a stream). Either way the trusted comment carries a second, global signature over the
// file signature and the comment, so the comment cannot be swapped either.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED" form
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The key as the configuration holds it: the base64 of the whole public-key file (its
// "untrusted comment:" line and its key line). A bare key line ("RW…", 56 characters) is taken too.
Result<MinisignPublicKey> parse_public_key(std::string_view configured);

// The text of a ".minisig" file: untrusted comment, signature line, trusted comment, global
// signature line.
Result<MinisignSignature> parse_signature(std::string_view file_text);

// Checks `data` against `sig` and `key`: same key id, the file signature, and the global signature
// over the trusted comment. Fails with one line saying what did not match.
Result<void> verify(std::span<const std::uint8_t> data, const MinisignSignature& sig, const MinisignPublicKey& key);

}  // namespace sanvelora::updater
