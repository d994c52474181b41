/*
 * Pins the exact text of the consent address and of the code exchange form, built from fixed
 * settings.
 */
#include "google/authorization_url.hh"

#include <gtest/gtest.h>

#include "online/form_encoding.hh"

namespace sanvelora::google {
namespace {

online::OnlineSettings settings() {
  online::OnlineSettings s;
  s.google_client_id = "123456789012-abc.apps.googleusercontent.com";
  s.google_client_secret = "GOCSPX-secret";
  s.google_authorization_endpoint = "https://accounts.example/o/oauth2/v2/auth";
  return s;
}

TEST(AuthorizationUrl, CarriesTheNinePairsInOrderFormEncoded) {
  // The characters -, _, . and * must pass unescaped, while the redirect's colons and slashes
  // become %3A and %2F and the spaces between scopes become +.
  const PkceValues pkce{"verifier", "chal-lenge_", "st.ate*"};
  const std::string url = authorization_url(settings(), redirect_uri(50123), pkce);
  EXPECT_EQ(url,
            "https://accounts.example/o/oauth2/v2/auth?client_id=123456789012-abc.apps.googleusercontent.com"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A50123%2Fcallback&response_type=code"
            "&scope=openid+email+https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fcalendar.events"
            "+https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive.file"
            "&access_type=offline&prompt=consent&state=st.ate*&code_challenge=chal-lenge_&code_challenge_method=S256");
  // The configured client secret contains this word, so its appearance in the address would be
  // noticed.
  EXPECT_EQ(url.find("secret"), std::string::npos);
}

TEST(AuthorizationUrl, TheCodeExchangeFormHasItsSixFieldsInOrder) {
  // The code holds both a slash and a space: `4/0A b` must become `4%2F0A+b`.
  EXPECT_EQ(code_exchange_body(settings(), "4/0A b", redirect_uri(8), "v"),
            "client_id=123456789012-abc.apps.googleusercontent.com&client_secret=GOCSPX-secret&code=4%2F0A+b"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8%2Fcallback&grant_type=authorization_code&code_verifier=v");
}

}  // namespace
}  // namespace sanvelora::google
