/*
 * Turns a request path into decompressed bytes and a content type. serve_asset hands candidate
 * keys to get_asset, which finds the entry and decodes its Brotli stream; the first candidate that
 * decodes wins, and its key, not the request, decides the type. No state is kept between calls.
 */
#include "shell/asset_table.hh"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace sanvelora::shell {

namespace {

const AssetEntry* find(const AssetTable& table, std::string_view key) {
  // lower_bound gives the first key not less than the one asked for, so the equality test below
  // rejects near misses. In an unsorted table, keys that are present could be missed.
  auto it = std::lower_bound(table.entries.begin(), table.entries.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  if (it == table.entries.end() || it->key != key) return nullptr;
  return &*it;
}

struct DecoderFree {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

// Decompresses in 4 KiB steps into a buffer that starts at the stored size and grows.
std::optional<std::vector<std::uint8_t>> decompress(const AssetEntry& entry) {
  std::unique_ptr<BrotliDecoderState, DecoderFree> state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(entry.stored_size);
  const std::uint8_t* next_in = entry.data;
  std::size_t avail_in = entry.stored_size;
  std::uint8_t chunk[4096];
  // Only a full chunk goes round again: 5904 bytes come out as 4096, then 1808.
  for (;;) {
    std::uint8_t* next_out = chunk;
    std::size_t avail_out = sizeof chunk;
    const auto result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // Appended before the result is looked at, because the call that reports success can also
    // deliver the last bytes.
    out.insert(out.end(), chunk, next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      if (avail_in != 0) return std::nullopt;  // trailing bytes after the stream
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return std::nullopt;  // truncated stream
  }
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> get_asset(const AssetTable& table, std::string_view key) {
  const AssetEntry* entry = find(table, key);
  if (entry == nullptr) return std::nullopt;
  return decompress(*entry);
}

std::string content_type_for(std::string_view key) {
  struct Kind {
    std::string_view ext, type;
  };
  static constexpr Kind kinds[] = {
      {".html", "text/html"},        {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},          {".svg", "image/svg+xml"},  {".png", "image/png"},
      {".json", "application/json"}, {".ico", "image/x-icon"},   {".woff2", "font/woff2"},
      {".woff", "font/woff"},        {".ttf", "font/ttf"},       {".wasm", "application/wasm"},
      {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},    {".txt", "text/plain"},
      {".map", "application/json"},  {".webp", "image/webp"},    {".pdf", "application/pdf"},
  };
  for (const auto& kind : kinds) {
    // The dot is part of the suffix, so ".js" matches neither "a.mjs" nor "a.json". Case counts:
    // "A.PNG" falls through to the default.
    if (ends_with(key, kind.ext)) return std::string(kind.type);
  }
  return "application/octet-stream";
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
  // With neither mark present, find_first_of gives npos and the whole path is kept.
  std::string path(request_path.substr(0, request_path.find_first_of("?#")));
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // The last candidate is the entry page under its table key.
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    // A stream that fails to decode moves on to the next candidate, just as an absent key does.
    if (auto bytes = get_asset(table, key)) {
      return ServedAsset{key, std::move(*bytes), content_type_for(key)};
    }
  }
  return std::nullopt;
}

}  // namespace sanvelora::shell
