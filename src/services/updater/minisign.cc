/*
 * Reads minisign public keys and signature files and checks downloaded data against them with
 * libsodium. The two parsers only check layout and cut the decoded bytes into fields; verify does
 * the cryptography. It demands matching key ids, then a valid signature over the data, then a
 * valid global signature over that signature and the trusted comment. Data may be used only after
 * verify has succeeded, since a parsed signature proves nothing by itself.
 */
#include "services/updater/minisign.hh"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/base64.hh"

namespace sanvelora::updater {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
// The closing space is part of the prefix: what follows it is signed byte for byte, so one space
// too many would break the global signature.
constexpr std::string_view kTrusted = "trusted comment: ";

// sodium_init answers 1 when it has already run, so only a negative value is a failure. The static
// makes the call once, even with several threads.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The views point into text, which must outlive them. Carriage returns at line ends and blank
// lines at the end are dropped, but blank lines in between count: "a\r\nb\n\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::string hex(const KeyId& id) {
  // Printed most significant byte first, as the signing tool shows key ids.
  std::string s;
  char buf[3];
  // The id is stored lowest byte first, so an id whose last byte is 0x0A prints starting with
  // "0A".
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    std::snprintf(buf, sizeof buf, "%02X", *it);
    s += buf;
  }
  return s;
}

// The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the Ed25519 key.
Result<MinisignPublicKey> parse_key_line(std::string_view line) {
  auto raw = base64_decode(trim(line));
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return fail("the update public key is not a minisign Ed25519 key");
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

}  // namespace

Result<MinisignPublicKey> parse_public_key(std::string_view configured) {
  configured = trim(configured);
  // 42 bytes make 42 / 3 * 4 = 56 base64 characters, so this length means a bare key line.
  // Anything else is taken as the base64 of a whole key file.
  if (configured.size() == 56) return parse_key_line(configured);
  auto file = base64_decode(configured);
  if (!file) return fail("the update public key is not valid base64");
  std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted))
    return fail("the update public key is not a minisign public-key file");
  return parse_key_line(lines[1]);
}

Result<MinisignSignature> parse_signature(std::string_view file_text) {
  auto lines = lines_of(file_text);
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return fail("the update signature is not a minisign signature file");

  auto sig_raw = base64_decode(trim(lines[1]));
  // 2 algorithm bytes, 8 of key id and 64 of signature make 74.
  if (!sig_raw || sig_raw->size() != 74 || (*sig_raw)[0] != 'E') return fail("the update signature line is malformed");
  MinisignSignature sig;
  // "D" means that a hash of the data was signed, "d" that the data itself was; verify chooses by
  // this flag.
  if ((*sig_raw)[1] == 'D')
    sig.prehashed = true;
  else if ((*sig_raw)[1] != 'd')
    return fail("the update signature uses an unknown algorithm");
  std::copy_n(sig_raw->begin() + 2, 8, sig.key_id.begin());
  std::copy_n(sig_raw->begin() + 10, 64, sig.signature.begin());

  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  auto global = base64_decode(trim(lines[3]));
  if (!global || global->size() != 64) return fail("the update signature's global signature is malformed");
  std::copy_n(global->begin(), 64, sig.global_signature.begin());
  return sig;
}

Result<void> verify(std::span<const std::uint8_t> data, const MinisignSignature& sig, const MinisignPublicKey& key) {
  if (!sodium_ready()) return fail("the signature library could not be initialised");
  // Comparing ids first gives a clearer message for a wrong key. The id is only a label; the proof
  // is in the checks below.
  if (sig.key_id != key.key_id)
    return fail("the update was signed with key " + hex(sig.key_id) + ", not with the trusted key " + hex(key.key_id));

  int bad;
  if (sig.prehashed) {
    // The signer hashed with unkeyed BLAKE2b at its full 64 bytes; another digest length would
    // give another hash and fail.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(sig.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    bad = crypto_sign_verify_detached(sig.signature.data(), data.data(), data.size(), key.key.data());
  }
  if (bad) return fail("the update's signature does not match the downloaded file");

  // The global signature covers the 64 signature bytes followed by the comment, so a 20-byte
  // comment makes an 84-byte message. This ties the comment to this one signature.
  std::vector<std::uint8_t> global_message(sig.signature.begin(), sig.signature.end());
  global_message.insert(global_message.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global_message.data(), global_message.size(),
                                  key.key.data()))
    return fail("the update signature's trusted comment does not verify");
  return {};
}

}  // namespace sanvelora::updater
