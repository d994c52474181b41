#pragma once
// The scope checks of the scoped host services: a target URL or path is acted on only when no
// denied value and at least one allowed value of the invocation's command scope or the service's
// global scope matches it.
//
// URL values {"url": pattern} are text globs over the whole URL, case included ("*" and "**" match
// any run, "/" included). Path values {"path": pattern} are path globs over the normalised absolute
// path ("*" stays within a component, "**" crosses them); a pattern "$TEMP" or beginning "$TEMP/"
// stands for the private temporary folder, taken literally.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.hh"
#include "shell/access/access_table.hh"
#include "shell/invocation.hh"

namespace sanvelora::access {

namespace fs = std::filesystem;

// The normalised absolute form of a target path as a page gives it: "$TEMP" or a leading "$TEMP/"
// replaced by `temp_dir`, "." and ".." resolved lexically (".." never climbs above the root), repeated
// and trailing separators dropped. nullopt for an empty or relative path or one holding a NUL
// character (which would cut the path short where the system reads it).
std::optional<fs::path> normalize_target_path(std::string_view path, const fs::path& temp_dir);

bool url_in_scope(std::string_view url, const std::vector<Json>& allowed, const std::vector<Json>& denied);
bool path_in_scope(const fs::path& normalized, const std::vector<Json>& allowed, const std::vector<Json>& denied,
                   const fs::path& temp_dir);

// Opener: the invocation's command scope plus the opener's global scope of `table`.
// Refusals: "Not allowed to open url <url>" / "Not allowed to open path <path>". check_open_path
// answers the normalised path to open.
Result<void> check_open_url(const AccessTable& table, const shell::Invocation& invocation, std::string_view url);
Result<fs::path> check_open_path(const AccessTable& table, const shell::Invocation& invocation, std::string_view path,
                                 const fs::path& temp_dir);

// File system: the invocation's command scope plus `global` (the fs service's global scope).
// Refusal: "forbidden path: <path as given>"; otherwise the normalised path.
Result<fs::path> check_fs_path(const shell::Invocation& invocation, const Scope* global, std::string_view path,
                               const fs::path& temp_dir);

}  // namespace sanvelora::access
