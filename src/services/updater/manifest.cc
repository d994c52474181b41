/*
 * Turns the manifest's text into an UpdateOffer, an empty optional when there is nothing newer, or
 * a failure that names the faulty part. The versions are compared first, and the platform's
 * package is looked up only for a newer one. The package's signature is decoded here but not
 * verified.
 */
#include "services/updater/manifest.hh"

#include "base/base64.hh"

namespace sanvelora::updater {
namespace {

using nlohmann::json;

// A member of another type counts as absent, so "pub_date": null gives nullopt just as a missing
// one does.
std::optional<std::string> optional_text(const json& manifest, const char* key) {
  auto it = manifest.find(key);
  if (it == manifest.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

Result<std::optional<UpdateOffer>> offer_from_manifest(std::string_view manifest_text, std::string_view current_version,
                                                       std::string_view platform) {
  // With exceptions off, bad JSON comes back as a discarded value, which the next line turns into
  // a failure.
  json manifest = json::parse(manifest_text, nullptr, /*allow_exceptions=*/false);
  if (manifest.is_discarded() || !manifest.is_object()) return fail("the update manifest is not a JSON object");

  auto version_text = optional_text(manifest, "version");
  if (!version_text) return fail("the update manifest has no version");
  auto offered = parse_semver(*version_text);
  if (!offered) return fail("the update manifest's version is " + offered.error());
  auto running = parse_semver(current_version);
  if (!running) return fail("the running version is " + running.error());
  // An equal or lower version is a success holding an empty optional, not a failure.
  if (compare(offered.value(), running.value()) != std::strong_ordering::greater) return std::optional<UpdateOffer>{};

  const std::string key(platform);
  auto platforms = manifest.find("platforms");
  // contains must come before the indexing, since operator[] on a non-const object would insert a
  // null member for a missing key.
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(key) ||
      !(*platforms)[key].is_object())
    return fail("the update manifest has no package for " + key);
  const json& entry = (*platforms)[key];
  auto url = optional_text(entry, "url");
  auto signature_b64 = optional_text(entry, "signature");
  if (!url || url->empty()) return fail("the update manifest's " + key + " package has no url");
  if (!signature_b64) return fail("the update manifest's " + key + " package has no signature");
  auto signature = base64_decode(*signature_b64);
  if (!signature) return fail("the update manifest's " + key + " signature is not valid base64");

  UpdateOffer offer;
  offer.current_version = std::string(current_version);
  offer.version = *version_text;
  offer.date = optional_text(manifest, "pub_date");
  offer.body = optional_text(manifest, "notes");
  offer.package_url = *url;
  offer.signature.assign(signature->begin(), signature->end());
  // Moved last, because entry refers into the manifest; what the offer took from it has been
  // copied by now.
  offer.raw = std::move(manifest);
  return std::optional<UpdateOffer>{std::move(offer)};
}

}  // namespace sanvelora::updater
