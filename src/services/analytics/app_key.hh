#pragma once
// The analytics application key: 15 characters, a five-character region prefix followed by ten
// digits, e.g. "EU01-0123456789". The prefix is the region's two-letter code, a two-digit shard
// number and a dash; the region decides which collector receives the events.
#include <string>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::analytics {

struct AppKey {
  std::string text;    // the whole key, as sent
  std::string region;  // "EU"
};

Result<AppKey> parse_app_key(std::string_view text);

// The collector URL of the key's region.
Result<std::string> collector_for_region(std::string_view region);

}  // namespace sanvelora::analytics
