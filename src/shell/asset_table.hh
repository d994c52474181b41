#pragma once
// The interface's files compiled into the program: each stored as one Brotli stream under its path
// ("/index.html", "/assets/index-….js"), sorted by key so that lookup is a binary search.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora::shell {

struct AssetEntry {
  std::string_view key;
  const std::uint8_t* data;
  std::size_t stored_size;
};

struct AssetTable {
  std::span<const AssetEntry> entries;  // sorted by key
};

// The table generated from the interface's build output (tools/embed_assets).
const AssetTable& embedded_assets();

// Exact-key lookup, decompressed anew on each call; a stream that fails to decompress counts as
// missing.
std::optional<std::vector<std::uint8_t>> get_asset(const AssetTable& table, std::string_view key);

struct ServedAsset {
  std::string key;  // the key that answered
  std::vector<std::uint8_t> bytes;
  std::string content_type;
};

// Serving a request path: the query is dropped, then the path, the path + ".html", the path +
// "/index.html" and finally "index.html" are tried in turn, so every path that names no asset
// answers the entry page. Nullopt only when the table has no entry page either.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

// The content type of a key, by its extension.
std::string content_type_for(std::string_view key);

}  // namespace sanvelora::shell
