#pragma once
// Test support: keys and signatures made by the minisign program itself, so that the updater is
// checked against the real tool's output rather than against our own idea of the format.
#include <filesystem>
#include <string>

namespace sanvelora::updater::testing {

// True when the build found the minisign program.
bool minisign_available();

struct MinisignKeyPair {
  std::filesystem::path public_key_file;
  std::filesystem::path secret_key_file;
  // The key as the updater's configuration holds it: base64 of the public-key file.
  std::string configured_pubkey;
};

// Makes an unencrypted key pair in `dir`.
MinisignKeyPair make_minisign_key(const std::filesystem::path& dir);

enum class SignatureForm { Legacy, Prehashed };

// Signs `file` and answers the text of the signature file.
std::string minisign_sign(const MinisignKeyPair& key, const std::filesystem::path& file, SignatureForm form,
                          const std::string& trusted_comment = "timestamp:1700000000\tfile:package");

// Base64 of `text`, as the manifest carries the signature file.
std::string base64(const std::string& text);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);

}  // namespace sanvelora::updater::testing
