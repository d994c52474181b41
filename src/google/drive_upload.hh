#pragma once
// One backup file into the connected account's Drive: a multipart upload of the metadata
// {"mimeType":"application/json","name":…} and the file's bytes, both parts application/json,
// with the bearer token of get_valid_access_token. Nothing is kept; every call creates a new file.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hh"
#include "google/access_token.hh"

namespace sanvelora::google {

inline constexpr std::string_view drive_upload_path = "/upload/drive/v3/files?uploadType=multipart";
inline constexpr std::string_view drive_upload_failed = "drive upload failed: ";

// Compact, "mimeType" then "name"; only `"`, `\` and control characters escaped.
std::string drive_metadata(const std::string& filename);

// The new file's id, or the token's failure (nothing sent), the HTTP client's error, the reply's
// decode failure, or "drive upload failed: " + the reply text.
Result<std::string> upload_drive_backup(const TokenPorts& ports, const std::string& filename, std::string_view content);

// The `id` of a created file's or event's reply: an object holding `id` once, as a string.
Result<std::string> parse_created_id(std::string_view body, std::string_view record_name);

}  // namespace sanvelora::google
