#pragma once
// The addresses that Navigate To may load: only the application's own pages, as absolute URLs
// beginning with "sanvelora://localhost/"; a relative one ("index.html") is an invalid argument,
// as W3C Navigate To has it.
#include <string>
#include <string_view>

#include "services/webdriver/failure.hh"

namespace sanvelora::webdriver {

inline constexpr std::string_view app_root = "sanvelora://localhost/";

Result<std::string, Failure> navigation_target(std::string_view url);

// Whether going from `from` to `to` stays in the same document (only the fragment differs), so
// that no page load follows.
bool same_document(std::string_view from, std::string_view to);

}  // namespace sanvelora::webdriver
