/*
 * Decides whether a URL or path may be used, by matching it against the invocation's own scope
 * values joined with the service's global ones. Paths are first brought to one normal form, and
 * the temporary folder inside patterns gets the same treatment, so both sides compare as plain
 * text. in_scope() then applies one rule to both kinds, with denied values first. The path checks
 * return the normalised path, which is the text that was matched; callers should act on that and
 * not on the raw input.
 */
#include "shell/access/scope_check.hh"

#include <string>

#include "shell/access/glob.hh"

namespace sanvelora::access {

namespace {

constexpr std::string_view temp_placeholder = "$TEMP";

// Text after "$TEMP" when `text` is "$TEMP" or begins with "$TEMP/".
std::optional<std::string_view> after_temp(std::string_view text) {
  if (text.substr(0, temp_placeholder.size()) != temp_placeholder) return std::nullopt;
  std::string_view rest = text.substr(temp_placeholder.size());
  // "$TEMP" gives an empty rest and "$TEMP/a" gives "/a", but "$TEMPx/y" is an ordinary text that
  // merely starts alike.
  if (!rest.empty() && rest.front() != '/') return std::nullopt;
  return rest;
}

// `p` in the form normalised targets have: lexically normal, no trailing separator.
std::string normal_text(const fs::path& p) {
  // lexically_normal() keeps a final separator, so "/tmp/a/" is trimmed to "/tmp/a" below. The
  // size test there preserves the root "/".
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Returns a pointer into `value`, valid only while that value lives. Null means not an object, no
// such member, or a member that is not text.
const std::string* member_text(const Json& value, const char* member) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(member);
  if (it == value.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

// The two loops must stay in this order for a denied value to win. With no match at all, and so
// with empty lists, the answer is false.
template <class Matches>
bool in_scope(const std::vector<Json>& allowed, const std::vector<Json>& denied, Matches matches) {
  for (const Json& v : denied) {
    if (matches(v)) return false;
  }
  for (const Json& v : allowed) {
    if (matches(v)) return true;
  }
  return false;
}

bool path_value_matches(const Json& value, const std::string& target, const fs::path& temp_dir) {
  const std::string* pattern = member_text(value, "path");
  if (pattern == nullptr) return false;
  // Stays empty when the pattern does not compile, and the value then matches nothing.
  std::optional<Glob> glob;
  if (auto rest = after_temp(*pattern)) {
    if (temp_dir.empty()) return false;  // no temporary folder: "$TEMP" stands for nothing
    auto g = Glob::path_with_literal_prefix(normal_text(temp_dir), *rest);
    if (g) glob = std::move(g).value();
  } else {
    auto g = Glob::compile(*pattern, Glob::Flavour::Path);
    if (g) glob = std::move(g).value();
  }
  return glob && glob->matches(target);
}

// Joins into a new vector, leaving both sources unchanged. A null `b` adds nothing; `denied` picks
// its list and must agree with the list passed as `a`.
std::vector<Json> joined(const std::vector<Json>& a, const Scope* b, bool denied) {
  std::vector<Json> all = a;
  if (b != nullptr) {
    const auto& extra = denied ? b->denied : b->allowed;
    all.insert(all.end(), extra.begin(), extra.end());
  }
  return all;
}

}  // namespace

std::optional<fs::path> normalize_target_path(std::string_view path, const fs::path& temp_dir) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path full;
  if (auto rest = after_temp(path)) {
    if (temp_dir.empty() || !temp_dir.is_absolute()) return std::nullopt;
    // Joined as text because the path operator "/" would let a rest that starts with a slash
    // replace the folder. "/tmp/t" and "/a/../b" give "/tmp/t/a/../b", later normalised to
    // "/tmp/t/b". A path that climbs out is not refused here; the scope match decides on it.
    full = temp_dir.string() + std::string(*rest);
  } else {
    full = std::string(path);
  }
  if (!full.is_absolute()) return std::nullopt;
  return fs::path(normal_text(full));
}

bool url_in_scope(std::string_view url, const std::vector<Json>& allowed, const std::vector<Json>& denied) {
  return in_scope(allowed, denied, [&](const Json& v) {
    const std::string* pattern = member_text(v, "url");
    if (pattern == nullptr) return false;
    auto glob = Glob::compile(*pattern);
    return glob && glob.value().matches(url);
  });
}

bool path_in_scope(const fs::path& normalized, const std::vector<Json>& allowed, const std::vector<Json>& denied,
                   const fs::path& temp_dir) {
  const std::string target = normalized.string();
  return in_scope(allowed, denied, [&](const Json& v) { return path_value_matches(v, target, temp_dir); });
}

Result<void> check_open_url(const AccessTable& table, const shell::Invocation& invocation, std::string_view url) {
  const Scope* global = global_scope(table, "opener");
  if (url_in_scope(url, joined(invocation.scope_allowed, global, false),
                   joined(invocation.scope_denied, global, true))) {
    return {};
  }
  return fail("Not allowed to open url " + std::string(url));
}

Result<fs::path> check_open_path(const AccessTable& table, const shell::Invocation& invocation, std::string_view path,
                                 const fs::path& temp_dir) {
  const Scope* global = global_scope(table, "opener");
  auto normalized = normalize_target_path(path, temp_dir);
  // `normalized` is tested first, since dereferencing an empty optional is undefined. A path that
  // could not be normalised gets the same refusal as one out of scope.
  if (normalized && path_in_scope(*normalized, joined(invocation.scope_allowed, global, false),
                                  joined(invocation.scope_denied, global, true), temp_dir)) {
    return *normalized;
  }
  return fail("Not allowed to open path " + std::string(path));
}

// Takes the global scope from the caller instead of looking it up in a table. Null leaves only the
// invocation's own values.
Result<fs::path> check_fs_path(const shell::Invocation& invocation, const Scope* global, std::string_view path,
                               const fs::path& temp_dir) {
  auto normalized = normalize_target_path(path, temp_dir);
  if (normalized && path_in_scope(*normalized, joined(invocation.scope_allowed, global, false),
                                  joined(invocation.scope_denied, global, true), temp_dir)) {
    return *normalized;
  }
  return fail("forbidden path: " + std::string(path));
}

}  // namespace sanvelora::access
