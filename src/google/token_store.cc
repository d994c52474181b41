/*
 * Keeps the token record as a single password entry in the secret store, its text being the
 * record's JSON. Loading, saving and deleting pass the same schema and the same pair of
 * attributes, which is what makes them meet at one entry; changing either value would leave an
 * existing entry out of reach. Errors of the store get the common prefix, while an entry that was
 * fetched but can't be decoded returns the reader's message without it.
 */
#include "google/token_store.hh"

#include <libsecret/secret.h>

#include <memory>

namespace sanvelora::google {

namespace {

constexpr const char* service = "com.tolmark.sanvelora.google";
constexpr const char* user = "default";

// The schema's name is not matched, so the service and user alone reach the entry.
const SecretSchema* token_schema() {
  // Static, so the pointer handed out stays valid after the return.
  static const SecretSchema schema = {
      "com.tolmark.sanvelora.google.Tokens",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
  };
  return &schema;
}

struct ErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

// Freed with the secret memory wiped.
struct SecretTextDeleter {
  void operator()(gchar* text) const { secret_password_free(text); }
};

// Takes ownership of the error and frees it on return. A null error is allowed: the text in `what`
// then stands in for the missing message.
Error store_error(GError* raw, const char* what) {
  ErrorPtr error(raw);
  return fail(std::string(secret_store_failure) +
              (error && error->message ? std::string(error->message) : std::string(what)));
}

}  // namespace

Result<std::optional<StoredTokens>> load_tokens() {
  GError* error = nullptr;
  // The attributes are passed as name and value pairs, and the final null ends the list; without
  // it the call would read past its arguments.
  std::unique_ptr<gchar, SecretTextDeleter> secret(
      secret_password_lookup_sync(token_schema(), nullptr, &error, "service", service, "user", user, nullptr));
  if (error != nullptr) return store_error(error, "the secret store could not be read");
  // Null without an error means that no entry matched, which is a normal result and not a failure.
  if (!secret) return std::optional<StoredTokens>{};
  auto tokens = read_stored_tokens(secret.get());
  if (!tokens) return Error{tokens.error()};
  return std::optional<StoredTokens>(std::move(tokens).value());
}

Result<void> save_tokens(const StoredTokens& tokens) {
  const std::string text = write_stored_tokens(tokens);
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT, "Sanvelora Google account", text.c_str(),
                                 nullptr, &error, "service", service, "user", user, nullptr);
  if (!stored || error != nullptr) return store_error(error, "the secret store refused the entry");
  return {};
}

Result<void> delete_tokens() {
  GError* error = nullptr;
  // False without an error means that nothing matched.
  secret_password_clear_sync(token_schema(), nullptr, &error, "service", service, "user", user, nullptr);
  if (error != nullptr) return store_error(error, "the secret store could not delete the entry");
  return {};
}

}  // namespace sanvelora::google
