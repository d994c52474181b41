#pragma once
// The Google connection's one entry in the desktop's secret store (Secret Service, through
// libsecret): service "com.tolmark.sanvelora.google", user "default", in the default collection.
// Only those two attributes find the entry. There is no fallback file: when the store cannot be
// reached, every operation fails with its description. Blocking calls; any thread.
#include <optional>
#include <string_view>

#include "base/result.hh"
#include "google/stored_tokens.hh"

namespace sanvelora::google {

// Begins the text of every failure of the store itself (not running, locked, refusing), so that
// the interface can tell the user what stands in the way of the Google connection.
inline constexpr std::string_view secret_store_failure = "secret store unavailable: ";

// The record; nothing when no entry exists; the store's error, or the JSON reader's message when
// the entry holds no readable record.
Result<std::optional<StoredTokens>> load_tokens();

// Writes the record whole, replacing any earlier one.
Result<void> save_tokens(const StoredTokens& tokens);

// Deletes the entry without reading it; no entry is no error.
Result<void> delete_tokens();

}  // namespace sanvelora::google
