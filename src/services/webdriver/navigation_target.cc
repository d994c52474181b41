/*
 * Decides whether an address may be loaded, handing it back unchanged or refusing it with `invalid
 * argument`, and tells whether a move only changes the fragment.
 */
#include "services/webdriver/navigation_target.hh"

namespace sanvelora::webdriver {

Result<std::string, Failure> navigation_target(std::string_view url) {
  auto refuse = [&] {
    return failure(code::invalid_argument, "only the application's own pages can be opened (" + std::string(app_root) +
                                               "…), not `" + std::string(url) + "`");
  };
  // Applies to the whole text, so even an address that begins with app_root is refused if it holds
  // one of these.
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\') return refuse();
  }
  // A scheme is letters, digits, "+", "-" or "." before the first ":", ahead of any "/", "?" or "#".
  const auto colon = url.find(':');
  const auto delimiter = url.find_first_of("/?#");
  // In `index.html?x=a:b` the colon comes after the `?`, so it marks no scheme and the text counts
  // as relative.
  if (colon != std::string_view::npos && (delimiter == std::string_view::npos || colon < delimiter)) {
    // app_root ends in a slash, so a longer host name that merely begins with `localhost` does not
    // match.
    if (url.substr(0, app_root.size()) != app_root) return refuse();
    return std::string(url);
  }
  // Navigate To takes an absolute URL only.
  return failure(code::invalid_argument,
                 "`" + std::string(url) + "` is not an absolute URL (" + std::string(app_root) + "…)");
}

bool same_document(std::string_view from, std::string_view to) {
  const auto hash = to.find('#');
  // Going to the same address without a fragment counts as a load; from `a#x` to `a#y` does not.
  if (hash == std::string_view::npos) return false;
  return from.substr(0, from.find('#')) == to.substr(0, hash);
}

}  // namespace sanvelora::webdriver
