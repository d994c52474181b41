#pragma once
// The update manifest "latest.json":
//   {"version": "1.14.0", "notes": "…", "pub_date": "2025-06-01T12:00:00Z",
//    "platforms": {"linux-x86_64": {"signature": "<base64 of the .minisig file>", "url": "https://…"}}}
// and the decision whether it offers an update to the running version.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hh"
#include "services/updater/semver.hh"

namespace sanvelora::updater {

// The manifest's key for packages that run on this machine.
inline constexpr std::string_view kThisPlatform = "linux-x86_64";

struct UpdateOffer {
  std::string current_version;
  std::string version;              // as the manifest writes it
  std::optional<std::string> date;  // pub_date
  std::optional<std::string> body;  // notes
  std::string package_url;
  std::string signature;  // the .minisig file text (decoded from the manifest's base64)
  nlohmann::json raw;     // the manifest as received
};

// Reads the manifest text. Answers no offer when its version is not strictly newer than
// `current_version`; fails when the text is not a manifest, its version is not a semantic version,
// or it has no package for `platform`.
Result<std::optional<UpdateOffer>> offer_from_manifest(std::string_view manifest_text, std::string_view current_version,
                                                       std::string_view platform = kThisPlatform);

}  // namespace sanvelora::updater
